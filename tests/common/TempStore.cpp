/*
 * Wraps a real store for tests. The constructor picks an SQLite file in a temporary folder, or a
 * fresh database when the backend is Postgres and a shared test server exists, then opens a
 * MarloModel on it. Each helper builds a store command, sends it with CommandSender::sendAndWait
 * for up to 20 s and casts the response to the type it expects. A failed cast gives null, empty or
 * "". Some helpers print the answer's error to stderr first.
 */
#include "tests/common/TempStore.h"

#include "tests/common/TestPostgresServer.h"

#include "host/domain/BaseObject.h"
#include "host/domain/DirEntry.h"
#include "host/store/CreateFolder.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/ErrorInfo.h"
#include "host/store/FolderResponse.h"
#include "host/store/GetDirectoryTree.h"
#include "host/store/GetMarloObject.h"
#include "host/store/GetMarloObjectResponse.h"
#include "host/store/GetMarloObjects.h"
#include "host/store/GetMarloObjectsResponse.h"
#include "host/store/UpdateObject.h"
#include "host/store/UpdateObjectResponse.h"

#include <QFile>

#include <cstdio>

namespace {
// The answer, its error printed.
const TempStore::Answer& reported(const TempStore::Answer& answer)
{
    if (answer.error)
        std::fprintf(stderr, "TempStore: %s\n", qPrintable(answer.error->message()));
    return answer;
}
} // namespace

// m_dir is declared before m_path, so it exists when filePath() is called. Without a shared
// server, the Postgres backend falls back to the SQLite file.
TempStore::TempStore(vemi::StoreOptions options)
    : m_path(s_backend == Backend::Postgres && TestPostgresServer::shared()
                 ? TestPostgresServer::shared()->createDatabase()
                 : m_dir.filePath(QStringLiteral("store.sqlite")))
{
    reopen(options);
}

void TempStore::reopen(vemi::StoreOptions options)
{
    // The old model is destroyed before the new one is made, so two connections to the same store
    // are not open at once here.
    m_model.reset();
    m_model = std::make_unique<vemi::MarloModel>(m_path, options);
    const QString error = m_model->open();
    // An open error is only printed, and the model is kept.
    if (!error.isEmpty())
        std::fprintf(stderr, "TempStore: %s\n", qPrintable(error));
}

bool TempStore::damageMiddlePage() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The page size is the big-endian number at offset 16 of the header.
    const QByteArray header = file.read(100);
    // A header shorter than 100 bytes gives 0, which the next check rejects.
    const int pageSize = header.size() == 100 ? (uchar(header[16]) << 8 | uchar(header[17])) : 0;
    // With at least four pages, the overwritten page is at index 2 or later, which leaves the
    // header page alone.
    if (pageSize < 512 || file.size() < 4 * pageSize)
        return false;
    QByteArray garbage(pageSize, '\0');
    for (int i = 0; i < pageSize; ++i)
        garbage[i] = char(i * 37 + 11);
    // The offset rounds down to a page boundary. For example, 10 pages of 4096 bytes give 40960 /
    // 4096 / 2 * 4096 = 20480, which is page 5.
    return file.seek(file.size() / pageSize / 2 * pageSize) && file.write(garbage) == pageSize;
}

TempStore::Answer TempStore::run(std::shared_ptr<vemi::Command> command, const std::string& dispatcherId)
{
    return vemi::CommandSender::sendAndWait(*m_model, dispatcherId, std::move(command), 20000);
}

TempStore::Answer TempStore::saveThrough(vemi::MarloModel& model, std::shared_ptr<vemi::BaseObject> object,
                                         const std::string* folderId, const std::string& dispatcherId)
{
    auto update = std::make_shared<vemi::UpdateObject>();
    update->setObject(std::move(object));
    if (folderId)
        update->setFolderId(*folderId);
    return vemi::CommandSender::sendAndWait(model, dispatcherId, update, 20000);
}

QString TempStore::errorOf(const Answer& answer)
{
    return answer.error ? answer.error->message() : QStringLiteral("(no error)");
}

std::string TempStore::createFolder(const std::string& type, const std::string& name, const std::string& parentId,
                                    const std::string& dispatcherId)
{
    const auto answer = run(std::make_shared<vemi::CreateFolder>(type, parentId, name), dispatcherId);
    const auto folder = std::dynamic_pointer_cast<vemi::FolderResponse>(answer.response);
    // Without a FolderResponse the id is "", and the error is not printed.
    return folder ? folder->folder().id : std::string();
}

std::string TempStore::saveIn(std::shared_ptr<vemi::BaseObject> object, const std::string& folderId,
                              const std::string& dispatcherId)
{
    const Answer answer = reported(saveThrough(*m_model, std::move(object), &folderId, dispatcherId));
    const auto saved = std::dynamic_pointer_cast<vemi::UpdateObjectResponse>(answer.response);
    // A response without an entry also counts as refused.
    return saved && saved->entry() ? saved->entry()->id() : std::string();
}

std::shared_ptr<vemi::Response> TempStore::save(std::shared_ptr<vemi::BaseObject> object, const std::string* folderId)
{
    return reported(saveThrough(*m_model, std::move(object), folderId)).response;
}

std::shared_ptr<vemi::BaseObject> TempStore::fetch(const std::string& type, const std::string& id, int depth)
{
    auto get = std::make_shared<vemi::GetMarloObject>();
    get->setType(type);
    get->setId(id);
    get->setDepth(depth);
    const auto response = std::dynamic_pointer_cast<vemi::GetMarloObjectResponse>(reported(run(get)).response);
    return response ? response->object() : nullptr;
}

std::shared_ptr<vemi::DirectoryTreeResponse> TempStore::tree(const std::string& type)
{
    return std::dynamic_pointer_cast<vemi::DirectoryTreeResponse>(
        run(std::make_shared<vemi::GetDirectoryTree>(type)).response);
}

std::vector<std::shared_ptr<vemi::BaseObject>> TempStore::fetchAllOfType(const std::string& type, int depth)
{
    auto command = std::make_shared<vemi::GetMarloObjects>();
    command->setType(type);
    command->setDepth(depth);
    // Errors here are not printed, unlike in fetch().
    const auto response = std::dynamic_pointer_cast<vemi::GetMarloObjectsResponse>(run(command).response);
    return response ? response->objects() : std::vector<std::shared_ptr<vemi::BaseObject>>();
}
