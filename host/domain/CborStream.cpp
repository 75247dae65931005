/*
 * Converts between CBOR bytes and a QCborValue tree whose byte strings live apart in a
 * DetachedBytes table as placeholders. Writing walks the tree recursively and swaps each
 * placeholder for its bytes. Reading streams the input, hands each byte string to the table and
 * puts the returned placeholder in the tree. Damaged input is bounded by a depth limit, chunk
 * lengths checked against the bytes left and a rule that each container item must move the reader,
 * and every failure throws DecodeError with a byte offset.
 */
#include "host/domain/CborStream.h"

#include "host/domain/DecodeError.h"
#include "host/domain/DetachedBytes.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborStreamWriter>

#include <limits>

namespace vemi {

namespace {

// value() throws when depth goes above this; the root is depth 0 and each container item or tagged
// value is one deeper, so an item at depth 257 fails.
constexpr int kMaxDepth = 256;

void writeValue(QCborStreamWriter& writer, const QCborValue& value, const DetachedBytes& bytes)
{
    // Placeholders are recognised before the type switch; otherwise they would go out as the
    // ordinary value they are, not as the bytes they stand for.
    if (DetachedBytes::isPlaceholder(value)) {
        const SharedBytes data = bytes.bytesOf(value);
        writer.appendByteString(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));
        return;
    }
    switch (value.type()) {
    case QCborValue::Integer: writer.append(value.toInteger()); return;
    case QCborValue::Double: writer.append(value.toDouble()); return;
    case QCborValue::False:
    case QCborValue::True: writer.append(value.toBool()); return;
    case QCborValue::Null: writer.appendNull(); return;
    case QCborValue::Undefined: writer.appendUndefined(); return;
    case QCborValue::SimpleType: writer.append(value.toSimpleType()); return;
    case QCborValue::String: writer.append(value.toString()); return;
    case QCborValue::ByteArray: {
        const QByteArray data = value.toByteArray();
        writer.appendByteString(data.constData(), data.size());
        return;
    }
    case QCborValue::Array: {
        const QCborArray array = value.toArray();
        // The size is given up front, so the writer emits a definite-length container and exactly
        // that many elements must follow.
        writer.startArray(quint64(array.size()));
        for (const QCborValue& element : array)
            writeValue(writer, element, bytes);
        writer.endArray();
        return;
    }
    case QCborValue::Map: {
        const QCborMap map = value.toMap();
        writer.startMap(quint64(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Keys pass through writeValue too, so a placeholder key is expanded like a value.
            writeValue(writer, it.key(), bytes);
            writeValue(writer, it.value(), bytes);
        }
        writer.endMap();
        return;
    }
    default:
        // Extended types such as date-times or UUIDs also report isTag(), so they go out as tag
        // plus tagged value; anything else, such as an invalid value, becomes undefined.
        if (value.isTag()) {
            writer.append(value.tag());
            writeValue(writer, value.taggedValue(), bytes);
        } else {
            writer.appendUndefined();
        }
    }
}

[[noreturn]] void fail(QCborStreamReader& reader)
{
    throw DecodeError("invalid CBOR at byte " + std::to_string(reader.currentOffset()) + ": "
                      + reader.lastError().toString().toStdString());
}

// inputSize bounds what a chunk may declare: a damaged length must not
// make us allocate more than the input could hold.
SharedBytes readByteString(QCborStreamReader& reader, qint64 inputSize)
{
    auto data = std::make_shared<std::vector<unsigned char>>();
    QCborStreamReader::StringResult<qsizetype> chunk;
    do {
        const qsizetype size = reader.currentStringChunkSize();
        if (size < 0)
            fail(reader);
        // Example: in 100 bytes of input with the reader at offset 90, a chunk declaring 1000
        // bytes exceeds the 10 left and throws before resize allocates.
        if (size > inputSize - reader.currentOffset())
            throw DecodeError("a byte string at byte " + std::to_string(reader.currentOffset())
                              + " is longer than the data");
        const size_t offset = data->size();
        // Grow by the declared size, read into the new tail, then shrink to what was read; a
        // negative count on error is clamped to 0.
        data->resize(offset + size_t(size));
        chunk = reader.readStringChunk(reinterpret_cast<char*>(data->data() + offset), size);
        data->resize(offset + size_t(qMax<qsizetype>(chunk.data, 0)));
    } while (chunk.status == QCborStreamReader::Ok);
    if (chunk.status == QCborStreamReader::Error)
        fail(reader);
    return data;
}

QString readTextString(QCborStreamReader& reader, qint64 inputSize)
{
    QString text;
    QCborStreamReader::StringResult<QString> chunk;
    do {
        // Qt allocates what a chunk declares before it reads it.
        if (reader.currentStringChunkSize() > inputSize - reader.currentOffset())
            throw DecodeError("a text string at byte " + std::to_string(reader.currentOffset())
                              + " is longer than the data");
        chunk = reader.readString();
        if (chunk.status == QCborStreamReader::Ok)
            text += chunk.data;
    } while (chunk.status == QCborStreamReader::Ok);
    if (chunk.status == QCborStreamReader::Error)
        fail(reader);
    return text;
}

// Reads one value and everything in it; byte strings go to the detached table.
struct TreeReader
{
    QCborStreamReader& reader;
    DetachedBytes& bytes;
    qint64 inputSize;

    QCborValue value(int depth);
    QCborValue container(int depth);
};

QCborValue TreeReader::container(int depth)
{
    // Read before entering, since afterwards the reader stands on the first item.
    const bool isMap = reader.isMap();
    if (!reader.enterContainer())
        fail(reader);
    QCborArray array;
    QCborMap map;
    while (reader.hasNext()) {
        // Every item takes at least a byte; a reader that stands still after
        // a damaged item would otherwise fill the container for ever.
        const qint64 start = reader.currentOffset();
        QCborValue first = value(depth + 1);
        // For a map the key is read first, then its value, in stream order.
        if (isMap)
            map.insert(first, value(depth + 1));
        else
            array.append(first);
        if (reader.currentOffset() <= start)
            throw DecodeError("invalid CBOR at byte " + std::to_string(start));
    }
    // hasNext() also turns false on an error, so the error is checked before leaving.
    if (reader.lastError() != QCborError::NoError || !reader.leaveContainer())
        fail(reader);
    return isMap ? QCborValue(map) : QCborValue(array);
}

QCborValue TreeReader::value(int depth)
{
    if (depth > kMaxDepth)
        throw DecodeError("CBOR nested too deeply");
    QCborValue result;
    switch (reader.type()) {
    case QCborStreamReader::UnsignedInteger:
    case QCborStreamReader::NegativeInteger: result = QCborValue(reader.toInteger()); break;
    // These readers already move past their item (leaveContainer does so for containers), so they
    // return without the next() call below.
    case QCborStreamReader::ByteString: return bytes.add(readByteString(reader, inputSize));
    case QCborStreamReader::TextString: return QCborValue(readTextString(reader, inputSize));
    case QCborStreamReader::Array:
    case QCborStreamReader::Map: return container(depth);
    case QCborStreamReader::Tag: {
        const QCborTag tag = reader.toTag();
        // Steps past the tag onto the item it tags, which is read one level deeper.
        reader.next();
        return QCborValue(tag, value(depth + 1));
    }
    case QCborStreamReader::SimpleType: result = QCborValue(reader.toSimpleType()); break;
    case QCborStreamReader::Float16: result = QCborValue(double(reader.toFloat16())); break;
    case QCborStreamReader::Float: result = QCborValue(double(reader.toFloat())); break;
    case QCborStreamReader::Double: result = QCborValue(reader.toDouble()); break;
    default: fail(reader);
    }
    // Scalar cases end here so the reader advances past the item just read.
    if (!reader.next())
        fail(reader);
    return result;
}

} // namespace

QByteArray CborStream::write(const QCborValue& tree, const DetachedBytes& bytes)
{
    QByteArray output;
    // Reserve the detached bytes plus 64 KiB for the rest of the tree, capped at the int maximum;
    // 10 MiB of bytes reserves 10 MiB + 64 KiB.
    output.reserve(int(qMin<qint64>(bytes.totalSize() + 64 * 1024, std::numeric_limits<int>::max())));
    QCborStreamWriter writer(&output);
    writeValue(writer, tree, bytes);
    return output;
}

QCborValue CborStream::read(const QByteArray& data, DetachedBytes& bytes)
{
    QCborStreamReader reader(data);
    // Reads one root value; bytes after it are not looked at.
    QCborValue tree = TreeReader{reader, bytes, data.size()}.value(0);
    if (reader.lastError() != QCborError::NoError)
        fail(reader);
    return tree;
}

} // namespace vemi
