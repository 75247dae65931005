/*
 * Tests TagValueEdit::write, which writes a definition's text into a list of tag values, and
 * TagDefinitionDialog's checking of number input. Each test slot runs once for every row its
 * matching _data slot adds. In the dialog test, the callback that drives the modal dialog is set
 * up before dialog.edit is called. What it records is checked only after edit returns.
 */
#include "tests/common/ModalAnswer.h"
#include "tests/common/TempStore.h"
#include "tests/common/TestMain.h"

#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "host/widgets/TagDefinitionDialog.h"
#include "host/widgets/TagValueEdit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vemi::TagDefinition;
using vemi::TagDefinitionDialog;
using vemi::TagValue;
using vemi::TagValueEdit;

namespace {

using Values = std::vector<std::shared_ptr<TagValue>>;

// Every definition gets the default "7". Only the kind "number" changes the value kind; any other
// kind keeps the constructed one.
std::shared_ptr<TagDefinition> definition(const QString& kind, const std::string& name = "Batch")
{
    auto result = std::make_shared<TagDefinition>();
    result->setName(name);
    result->setDefaultValue("7");
    if (kind == "number")
        result->setValueKind(TagDefinition::ValueKind::Number);
    return result;
}

// Collects each value's text in list order, so rows can be compared against a plain QStringList.
QStringList texts(const Values& values)
{
    QStringList result;
    for (const auto& value : values)
        result << QString::fromStdString(value->value());
    return result;
}

} // namespace

class tst_TagDefinitionDialog : public QObject
{
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void refusedThenAcceptedValue_data();
    void refusedThenAcceptedValue();

private:
    // Supplies the model passed to dialog.edit.
    TempStore m_store;
};

void tst_TagDefinitionDialog::write_data()
{
    // Values of the definition under edit ("mine") and of others ("other"), in list order, as "owner=text".
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("after");

    // For example, mine's "1" at index 1 becomes "2", and the other definition's "a" and "b" stay
    // where they are.
    QTest::newRow("replaces its value in place")
        << QStringList{"other=a", "mine=1", "other=b"} << "2" << true << QStringList{"a", "2", "b"};
    QTest::newRow("appends a value when it had none")
        << QStringList{"other=a"} << "2" << true << QStringList{"a", "2"};
    QTest::newRow("same value is no change") << QStringList{"mine=1"} << "1" << false << QStringList{"1"};
    // Text equal to the default "7" with no value of mine returns false and appends nothing. Blank
    // differs from the default, so "" is appended.
    QTest::newRow("the default without a value is no change") << QStringList{} << "7" << false << QStringList{};
    QTest::newRow("blank over the default is a change") << QStringList{} << "" << true << QStringList{""};
}

void tst_TagDefinitionDialog::write()
{
    QFETCH(QStringList, before);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    QFETCH(QStringList, after);
    const auto mine = definition("text");
    const auto other = definition("text", "Supplier");
    Values values;
    // An entry starting with "mine" belongs to mine and any other to other; the value text is
    // everything after the first '='.
    for (const QString& entry : before)
        values.push_back(TagValue::forDefinition(entry.startsWith("mine") ? *mine : *other,
                                                 entry.section('=', 1).toStdString()));
    // Copies the shared pointers before writing, so the old value objects can still be checked
    // afterwards.
    const Values original = values;

    QCOMPARE(TagValueEdit::write(values, *mine, text.toStdString()), changed);
    QCOMPARE(texts(values), after);
    // The list shares its values with an object: writing must not change them in place.
    QCOMPARE(texts(original), QStringList(before.replaceInStrings(QRegularExpression(".*="), QString())));
    // A replaced value keeps its place and id.
    for (size_t i = 0; i < original.size(); ++i)
        QCOMPARE(values[i]->id(), original[i]->id());
}

void tst_TagDefinitionDialog::refusedThenAcceptedValue_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("accepted");
    // Each refused text is not a number; the accepted texts include a decimal, an exponent and
    // blank.
    QTest::newRow("a word, then a decimal") << "lots" << "4.25";
    QTest::newRow("a trailing unit, then a negative exponent") << "12 mm" << "-1e-3";
    QTest::newRow("a word, then blank") << "twelve" << "";
}

// A refused number keeps the dialog open with the cause; a good one is then written.
void tst_TagDefinitionDialog::refusedThenAcceptedValue()
{
    QFETCH(QString, refused);
    QFETCH(QString, accepted);
    const auto mine = definition("number");
    Values values{TagValue::forDefinition(*mine, "3")};
    bool stayedOpen = false;
    QString message;
    // Checks the field starts with the existing "3" and presses Ok on the refused text. It records
    // whether the dialog is still visible and what the error label says, then accepts with Return.
    ModalAnswer::actOnNextModal([&](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("valueEdit");
        QCOMPARE(edit->text(), QStringLiteral("3"));
        edit->setText(refused);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        stayedOpen = dialog->isVisible();
        message = dialog->findChild<QLabel*>("errorLabel")->text();
        edit->setText(accepted);
        QTest::keyClick(edit, Qt::Key_Return);
    });

    TagDefinitionDialog dialog;
    // edit must report success once the accepted text is submitted.
    QVERIFY(dialog.edit(m_store.model(), values, mine));

    QVERIFY(stayedOpen);
    // The error must name both the refused text and the word "number".
    QVERIFY2(message.contains(refused) && message.contains("number"), qPrintable(message));
    QCOMPARE(texts(values), QStringList{accepted});
}

QC_TEST_MAIN(tst_TagDefinitionDialog)
#include "tst_tagdefinitiondialog.moc"
