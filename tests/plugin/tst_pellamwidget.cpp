/*
 * Drives PellamWidget through its widgets: splitter layout, read-only notice, PDF export,
 * renaming, names typed in place, undo, and navigation from the problem list. Each test starts
 * with QSettings cleared, a fresh temporary store, and a host window that owns the widget.
 * openStoredTemplate saves two templates, recreates the widget, shows it, selects "Door Panel" in
 * the browser, and waits for the editor page. Widgets are found by object name or type, so the
 * tests depend on those names.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/MouseDrag.h"
#include "tests/common/TempStore.h"
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TreeNodes.h"
#include "tests/common/UnexpectedModals.h"

#include "host/widgets/DirEntryBrowserWidget.h"
#include "plugin/PellamWidget.h"
#include "plugin/TemplateExchange.h"
#include "plugin/WorkInstructionActions.h"
#include "host/domain/QCJobTemplate.h"
#include "model/QCJobTemplateModel.h"
#include "host/client/SettingsManager.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>

using namespace vemi;
using Node = BaseObjectTreeModel::Node;

class tst_PellamWidget : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Cleared first so that splitter sizes kept by an earlier test cannot carry over into the
        // first-start checks.
        QSettings().clear();
        m_store = std::make_unique<TempStore>();
        m_host = std::make_unique<QWidget>();
        // The widget is a child of m_host, so resetting m_host in cleanup deletes it. m_widget is
        // left dangling until the next init assigns it again.
        m_widget = createWidget();
    }

    void cleanup()
    {
        // The host, and with it the widget, goes before the store the widget was built on.
        m_host.reset();
        m_store.reset();
    }

    void firstStartShowsPlaceholderWithDefaultSizes()
    {
        QVERIFY(showHost());
        auto* splitter = m_widget->findChild<QSplitter*>();
        // About 1 : 6, the browser above its minimum (without default sizes it is squeezed to it).
        QVERIFY(splitter->sizes()[1] >= 2 * splitter->sizes()[0]);
        QVERIFY(splitter->sizes()[0] > m_widget->findChild<DirEntryBrowserWidget*>()->minimumSizeHint().width());
        // Page 0 is the placeholder; openStoredTemplate waits for page 1, the editor.
        QCOMPARE(pages()->currentIndex(), 0);
        QVERIFY(readOnlyNotice()->isHidden());

        // The layout the user chose comes back at the next start.
        splitter->setSizes({300, 400});
        // A widget created anew must give an identical saveState, so the {300, 400} sizes outlive
        // the instance that set them.
        const QByteArray state = splitter->saveState();
        delete m_widget;
        m_widget = createWidget();
        QCOMPARE(m_widget->findChild<QSplitter*>()->saveState(), state);
    }

    void narrowWindowKeepsBrowserReadable_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dragToLeftEdge");
        // There are two ways to a narrow browser: a window started narrow, or a wide one whose
        // handle is dragged to x = 0.
        QTest::newRow("started 780 px wide") << 780 << false;
        QTest::newRow("splitter handle dragged to the left edge") << 1400 << true;
    }

    void narrowWindowKeepsBrowserReadable()
    {
        QFETCH(int, width);
        QFETCH(bool, dragToLeftEdge);
        m_widget->resize(width, 600);
        QVERIFY(showHost());
        auto* splitter = m_widget->findChild<QSplitter*>();
        if (dragToLeftEdge) {
            QSplitterHandle* handle = splitter->handle(1);
            const QPoint grip = handle->rect().center();
            // The drag target is m_widget's left edge at the grip's height, mapped into the
            // handle's coordinates.
            dragWithLeftButton(handle, grip, handle->mapFrom(m_widget, QPoint(0, grip.y())));
        }
        // Lets the splitter apply the resize or drag before anything is measured.
        QApplication::processEvents();

        // A name of twenty characters, beside its icon, in a top-level row.
        auto* browser = m_widget->findChild<DirEntryBrowserWidget*>();
        QTreeView* tree = browser->treeView();
        // The row's width is its indentation, plus a small icon, plus twenty characters of text.
        const int rowWidth = tree->indentation() + tree->style()->pixelMetric(QStyle::PM_SmallIconSize)
            + tree->fontMetrics().horizontalAdvance(QStringLiteral("Door Panel Left 1234"));
        // A collapsed browser keeps its size but lies outside the splitter: its share tells.
        const int shown = std::min(splitter->sizes().first(), tree->viewport()->width());
        QVERIFY2(browser->isVisible() && shown >= rowWidth, qPrintable(QString::number(shown)));
    }

    // Export PDF writes the shown template, unsaved edits and all; with none shown it says so.
    void exportPdfWritesTheShownTemplate()
    {
        QStringList offered;
        const QString path = m_store->folder() + QStringLiteral("/instruction.pdf");
        // Records the name suggested and returns a fixed path in the store's folder, so that no
        // dialog opens.
        const auto chooseFile = [&](QWidget*, const QString& suggested) {
            offered << QFileInfo(suggested).fileName();
            return path;
        };
        m_widget->workInstruction()->setFileChooser(chooseFile);
        QSignalSpy nothingShown(m_widget, &PellamWidget::sgStatusMessage);
        // With no template shown, the action only posts a status message; value(0).value(0) is its
        // first argument.
        m_widget->workInstruction()->exportPdfAction()->trigger();
        QCOMPARE(nothingShown.value(0).value(0).toString(), QStringLiteral("Choose a job template first."));

        // openStoredTemplate recreates the widget, so the chooser is set again and the spy is made
        // afresh on the new widget.
        QVERIFY(openStoredTemplate());
        m_widget->workInstruction()->setFileChooser(chooseFile);
        QSignalSpy status(m_widget, &PellamWidget::sgStatusMessage);
        m_widget->model()->jobTemplate()->setDescription("Edited, not saved");
        m_widget->workInstruction()->exportPdfAction()->trigger();
        // Exactly one suggestion means the first trigger never asked for a file. The suggestion is
        // the template's name plus ".pdf".
        QCOMPARE(offered, QStringList{QStringLiteral("Door Panel.pdf")});
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        QVERIFY(status.last().value(0).toString().startsWith(QStringLiteral("Exported the work instruction of \"Door Panel\"")));
    }

    // The heading follows a rename in the browser; a long name is cut at the pane's edge rather than widening the tab.
    void renameInTheBrowserRetitlesTheEditor()
    {
        Node* node = openStoredTemplate();
        QVERIFY(node);
        // Flushes pending layout requests, so that both minimumSizeHint readings see a settled
        // layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int before = m_widget->minimumSizeHint().width();
        // Twelve copies of a 28-character phrase give a 336-character name.
        const QString name = QStringLiteral("Left Inner Trim Gloss Check ").repeated(12);
        // The rename goes through the browser's tree model, not through the editor.
        m_widget->findChild<DirEntryBrowserWidget*>()->treeModel()->renameNode(node, name.toStdString(), {});
        QTRY_COMPARE(heading()->toolTip(), name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // An unchanged minimum width means the long heading is cut rather than widening the tab.
        QCOMPARE(m_widget->minimumSizeHint().width(), before);
    }

    void editorIsReadOnlyWhereTheStoreIs()
    {
        // The widget is deleted before the store turns read-only, and a new one is built on that
        // store.
        delete m_widget;
        m_store->reopenReadOnly();
        m_widget = createWidget();
        QVERIFY(!readOnlyNotice()->isHidden());
    }

    void nameTypedInPlaceIsKept_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("Ctrl+S saves it") << "save";
        QTest::newRow("opening another template keeps it") << "switch";
        QTest::newRow("closing asks about it and saves it") << "close";
        QTest::newRow("Export then Import of the file: a numbered copy, shown, has it") << "export";
    }

    void nameTypedInPlaceIsKept()
    {
        QFETCH(QString, then);
        Node* node = openStoredTemplate();
        QVERIFY(node);
        // Leaves "Hinge" typed but not confirmed before each follow-up.
        QLineEdit* nameEdit = typeCheckPointName();
        QVERIFY(nameEdit);
        const auto opened = std::dynamic_pointer_cast<QCJobTemplate>(node->object());

        if (then == QLatin1String("save")) {
            // Ctrl+S goes to the name field itself, so the save must take the pending text.
            QTest::keyClick(nameEdit, Qt::Key_S, Qt::ControlModifier);
        } else if (then == QLatin1String("switch")) {
            // As the keyboard does in the tree: the name field keeps the focus.
            auto* browser = m_widget->findChild<DirEntryBrowserWidget*>();
            // The selection model is changed directly, as the keyboard would, so the focus stays
            // in the name field.
            browser->treeView()->selectionModel()->setCurrentIndex(
                browser->treeModel()->indexFromNode(::nodeNamed(*browser->treeModel(), QStringLiteral("Hood"))),
                QItemSelectionModel::ClearAndSelect);
            QTRY_COMPARE(QString::fromStdString(m_widget->model()->jobTemplate()->name()), QStringLiteral("Hood"));
            // The template left behind holds "Hinge" in memory and stays marked modified, unsaved.
            QCOMPARE(opened->checkPoints().front()->name(), std::string("Hinge"));
            QVERIFY(node->isModified());
            return;
        } else if (then == QLatin1String("export")) {
            TemplateExchange* exchange = m_widget->templateExchange();
            QSignalSpy finished(exchange, &TemplateExchange::sgFinished);
            const QString path = m_store->folder() + QStringLiteral("/door");
            // The choosers are replaced so that no file dialog opens.
            exchange->setSaveFileChooser([&](auto&&...) { return path; });
            exchange->setOpenFileChooser([&](auto&&...) { return path + QStringLiteral(".qcjt"); });
            exchange->setFolderChooser([](QWidget*) { return std::optional<QStringList>(QStringList()); });
            const UnexpectedModals unexpected;
            exchange->exportAction()->trigger();
            // Export must finish, within 10 s, before import starts.
            QVERIFY(finished.wait(10000));
            exchange->importAction()->trigger();
            QVERIFY(finished.wait(10000));
            // Importing the exported file gives a numbered copy, which is shown. Its "Hinge"
            // proves that the export took the unconfirmed name.
            QTRY_COMPARE(m_widget->model()->jobTemplate()->name(), std::string("Door Panel 2"));
            QCOMPARE(m_widget->model()->jobTemplate()->checkPoints().front()->name(), std::string("Hinge"));
            QCOMPARE(unexpected.titles(), QStringList());
            return;
        } else {
            // The answer is queued before mayClose opens its message box, which is then answered
            // with Save.
            ModalAnswer::clickInNextMessageBox(QMessageBox::Save);
            QVERIFY(m_widget->mayClose());
        }
        QTRY_VERIFY(!node->isModified());
        // The template is read back from the store by id, so the check sees what was saved rather
        // than what is in memory.
        const auto saved =
            std::dynamic_pointer_cast<QCJobTemplate>(m_store->fetch(QCJobTemplate::typeId(), opened->id()));
        QCOMPARE(saved->checkPoints().front()->name(), std::string("Hinge"));
    }

    // Ctrl+Z undoes the template's step, not the field's own typing; back at the saved state the mark goes.
    void undoKeysActOnTheTemplateAndItsMark()
    {
        Node* node = openStoredTemplate();
        QVERIFY(node);
        auto* description = m_widget->findChild<QLineEdit*>(QStringLiteral("descriptionEdit"));
        const QString stored = description->text();
        description->setFocus();
        // Moves the cursor to the end without selecting, so that the typed text is appended.
        description->end(false);
        QTest::keyClicks(description, QStringLiteral(" rev B"));
        QVERIFY(node->isModified());
        // The undo action names the template's step, not the line edit's own typing.
        QCOMPARE(m_widget->undoAction()->text(), QStringLiteral("&Undo Edit Description"));

        // One undo returns to the stored text, and with it the modified mark goes.
        QTest::keyClick(description, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(description->text(), stored);
        QVERIFY(!node->isModified());
        QTest::keyClick(description, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(description->text(), stored + QStringLiteral(" rev B"));
        QVERIFY(node->isModified());

        // A name typed in place is taken back by one undo, and only it.
        QTest::keyClick(typeCheckPointName(), Qt::Key_Z, Qt::ControlModifier);
        const auto opened = std::dynamic_pointer_cast<QCJobTemplate>(node->object());
        // The typed name reverts to "P0".
        QCOMPARE(opened->checkPoints().front()->name(), std::string("P0"));
        // The undo text still names the description, so that one undo took back only the name's
        // step.
        QCOMPARE(m_widget->undoAction()->text(), QStringLiteral("&Undo Edit Description"));
        QCOMPARE(nameField()->text(), QStringLiteral("P0"));
    }

    void aClickOnAProblemShowsWhatItNames_data()
    {
        // The checkpoint row expects row 0 of the check list and "tagsTab". The configuration row
        // expects no check-list row (-1) and "measureconfigTab".
        QTest::addColumn<int>("problemRow");
        QTest::addColumn<int>("checkListRow");
        QTest::addColumn<QString>("tab");
        QTest::newRow("a checkpoint's problem selects it") << 0 << 0 << "tagsTab";
        QTest::newRow("the configuration's problem opens its tab") << 1 << -1 << "measureconfigTab";
    }

    void aClickOnAProblemShowsWhatItNames()
    {
        QFETCH(int, problemRow);
        QFETCH(int, checkListRow);
        QFETCH(QString, tab);
        QVERIFY(openStoredTemplate());
        auto* tabs = m_widget->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        // Starts on tab 0, so that a switch to another tab is visible.
        tabs->setCurrentIndex(0);
        QTRY_COMPARE(checkList()->count(), 1);
        // Clears the selection, so that any selection afterwards comes from the click.
        checkList()->setCurrentRow(-1);

        m_widget->checkAction()->trigger();

        auto* problems = m_widget->findChild<QListWidget*>(QStringLiteral("templateProblemsList"));
        QCOMPARE(problems->count(), 2); // P0 without an area, no configuration
        const QRect row = problems->visualItemRect(problems->item(problemRow));
        // Clicks the centre of the problem's row in the list's viewport.
        QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(checkList()->currentRow(), checkListRow);
        QCOMPARE(tabs->currentWidget()->objectName(), tab);
    }

private:
    // Shows the tab in its host window and waits until the window is active, so that keys reach it.
    bool showHost()
    {
        m_host->resize(m_widget->size());
        m_host->show();
        return QTest::qWaitForWindowActive(m_host.get());
    }

    PellamWidget* createWidget()
    {
        auto* widget = new PellamWidget(nullptr, SettingsManager::instance().getGeneralSettings(), m_store->model(),
                                        m_host.get());
        // Adding the handle's width leaves 1400 px for the two panes.
        widget->resize(1400 + widget->findChild<QSplitter*>()->handleWidth(), 600);
        return widget;
    }

    // Stores "Door Panel" with checkpoint "P0" and "Hood", starts the tab anew, shows it and opens "Door Panel".
    Node* openStoredTemplate()
    {
        // Stored with a checkpoint "P0" but no measurement configuration, which
        // aClickOnAProblemShowsWhatItNames counts on for its two problems.
        auto jobTemplate = PropertyFixtures::named<QCJobTemplate>("Door Panel");
        jobTemplate->setCheckListItems({TemplateBuilders::checkPoint("P0")});
        const std::string topLevel;
        if (!m_store->save(jobTemplate, &topLevel)
            || !m_store->save(PropertyFixtures::named<QCJobTemplate>("Hood"), &topLevel))
            return nullptr;
        // The widget is recreated after the saves, so that its browser lists both templates.
        delete m_widget;
        m_widget = createWidget();
        m_widget->addBrowserActions(m_host.get());
        auto* browser = m_widget->findChild<DirEntryBrowserWidget*>();
        // Waits up to 5 s for the two top-level rows. Any failure returns null, and callers verify
        // that.
        if (!showHost() || !QTest::qWaitFor([browser] { return browser->treeModel()->rowCount() == 2; }, 5000))
            return nullptr;
        Node* node = ::nodeNamed(*browser->treeModel(), QStringLiteral("Door Panel"));
        browser->treeView()->selectionModel()->setCurrentIndex(browser->treeModel()->indexFromNode(node),
                                                               QItemSelectionModel::ClearAndSelect);
        if (!QTest::qWaitFor([this] { return pages()->currentIndex() == 1; }, 5000))
            return nullptr;
        return node;
    }

    QListWidget* checkList() const { return m_widget->findChild<QListWidget*>(QStringLiteral("checkZoneListWidget")); }

    QLineEdit* nameField() const
    {
        // Waits up to 5 s for the check list to fill, then returns null.
        if (!QTest::qWaitFor([this] { return checkList()->count() > 0; }, 5000))
            return nullptr;
        // The name field sits inside the item widget of row 0.
        return checkList()->itemWidget(checkList()->item(0))->findChild<QLineEdit*>(
            QStringLiteral("checkZoneNameLineEdit"));
    }

    // Types "Hinge" over the first checkpoint's name, not confirmed.
    QLineEdit* typeCheckPointName() const
    {
        QLineEdit* name = nameField();
        if (name) {
            name->setFocus();
            // Selecting all first makes "Hinge" replace the name rather than extend it.
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Hinge"));
        }
        return name;
    }

    QGroupBox* heading() const { return m_widget->findChild<QGroupBox*>(QStringLiteral("checkZoneGroupBox")); }
    QLabel* readOnlyNotice() const { return m_widget->findChild<QLabel*>(QStringLiteral("readOnlyNotice")); }
    QStackedWidget* pages() const { return m_widget->findChild<QStackedWidget*>(); }

    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<QWidget> m_host;
    PellamWidget* m_widget = nullptr;
};

QC_TEST_MAIN(tst_PellamWidget)
#include "tst_pellamwidget.moc"
