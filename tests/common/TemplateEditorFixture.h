#pragma once

#include "tests/common/TempStore.h"

#include "detail/CheckPointMarks.h"
#include "detail/QCJobTemplateDetailWidget.h"
#include "host/client/GeneralSettings.h"
#include "host/domain/QCJobTemplate.h"
#include "host/store/HostMetaTypes.h"
#include "model/QCJobTemplateModel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

// Lets the spy keep the template that each modification names.
Q_DECLARE_METATYPE(std::shared_ptr<vemi::QCJobTemplate>)

// The template editor on a real store, with a spy on its modification signal. A test class derives from
// it after QObject and calls setUp() in init() and tearDown() in cleanup().
class TemplateEditorFixture
{
protected:
    // extraStore: the id of a second store that the pickers offer, if any.
    void setUp(const std::string& extraStore = {})
    {
        qRegisterMetaType<std::shared_ptr<vemi::QCJobTemplate>>();
        QSettings().clear();
        m_store = std::make_unique<TempStore>();
        m_storeIds = {""};
        if (!extraStore.empty()) {
            m_store->model().addStore(extraStore, m_store->folder() + QStringLiteral("/second.sqlite"));
            m_storeIds.push_back(extraStore);
        }
        m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
        makeEditor();
    }

    // A new editor on the same store and model, as after a restart.
    void makeEditor()
    {
        m_modified.reset();
        m_widget.reset();
        auto settings = std::make_shared<vemi::GeneralSettings>(m_storeIds, "D65", "10");
        m_widget = std::make_unique<vemi::QCJobTemplateDetailWidget>(m_store->model(), nullptr, m_model, settings);
        m_widget->resize(1300, 800);
        m_modified =
            std::make_unique<QSignalSpy>(m_widget.get(), &vemi::QCJobTemplateDetailWidget::sgJobTemplateWasModified);
    }

    void tearDown()
    {
        m_modified.reset();
        m_widget.reset();
        m_model.reset();
        m_store.reset();
    }

    void showEditor()
    {
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    }

    void open(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate)
    {
        m_model->setJobTemplate(jobTemplate);
        m_widget->reloadFromModel();
    }

    template <class T>
    T* child(const char* name) const
    {
        return m_widget->findChild<T*>(QLatin1String(name));
    }

    void click(const char* button) const
    {
        auto* found = child<QAbstractButton>(button);
        QVERIFY2(found && found->isEnabled(), button);
        found->click();
    }

    // What the editor shows of the template, as text: the fields, the lists,
    // the number of check-list rows, the overlay's marks and the picture's size.
    QStringList shown() const
    {
        QStringList text{child<QLineEdit>("descriptionEdit")->text(),
                         child<QCheckBox>("enableRepeatCheckBox")->isChecked() ? "repeat" : "once",
                         child<QLabel>("MeasConfigurationNameLabel")->text(),
                         child<QLabel>("needMeasureConfigNotice")->isHidden() ? "" : "configuration wanted",
                         child<QLabel>("schematicNameLabel")->text(),
                         child<QGroupBox>("checkZoneGroupBox")->title(),
                         QStringLiteral("tab %1").arg(child<QTabWidget>("tabWidget")->currentIndex())};
        for (const char* list : {"standardsListWidget", "defaultToleranceList"}) {
            auto* widget = child<QListWidget>(list);
            for (int row = 0; row < widget->count(); ++row)
                text << widget->item(row)->text();
        }
        auto* table = child<QTableWidget>("tagTable");
        for (int row = 0; row < table->rowCount(); ++row)
            text << table->item(row, 0)->text() + "=" + (table->item(row, 1) ? table->item(row, 1)->text() : QString());
        text << QString::number(child<QListWidget>("checkZoneListWidget")->count()) + " rows";
        for (QGraphicsItem* item : child<QGraphicsView>("schematicGraphicsView")->scene()->items()) {
            if (const auto* marks = qgraphicsitem_cast<const vemi::CheckPointMarks*>(item)) {
                for (size_t i = 0; i < marks->count(); ++i) {
                    const QRect area = marks->at(i).area;
                    text << QStringLiteral("mark %1 at %2,%3").arg(marks->at(i).cpIndex).arg(area.x()).arg(area.y());
                }
            } else if (const auto* picture = qgraphicsitem_cast<const QGraphicsPixmapItem*>(item)) {
                text << QStringLiteral("picture %1x%2").arg(picture->pixmap().width()).arg(picture->pixmap().height());
            }
        }
        return text;
    }

    // Hands the editor's answer slot a fetched object, as the store would.
    void invoke(const char* slot, std::shared_ptr<vemi::Response> response) const
    {
        using vemi::Response; // the slot's signature names the type as its namespace does
        QVERIFY(QMetaObject::invokeMethod(m_widget.get(), slot, Q_ARG(std::shared_ptr<Response>, response)));
    }

    // Stores object in the store dispatcherId, in a new folder when folderName is given; returns its id.
    std::string save(std::shared_ptr<vemi::NamedObject> object, const std::string& folderName = {},
                     const std::string& dispatcherId = {})
    {
        const std::string folderId =
            folderName.empty() ? std::string() : m_store->createFolder(object->objectTypeId(), folderName, {}, dispatcherId);
        if (m_store->saveIn(object, folderId, dispatcherId).empty())
            qWarning("could not save %s", object->name().c_str());
        return object->id();
    }

    std::unique_ptr<TempStore> m_store;
    std::vector<std::string> m_storeIds;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::unique_ptr<vemi::QCJobTemplateDetailWidget> m_widget;
    std::unique_ptr<QSignalSpy> m_modified;
};
