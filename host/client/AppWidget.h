#pragma once

#include "host/client/SupportedInstruments.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <set>

namespace vemi {

class BaseSetting;
class CorvoTopBar;

// The content of a client's tab. The host calls createContent() once after
// construction, then addMenus() and addToolBarActions(). A host may call any
// entry point before createContent(): until the content exists each does
// nothing (mayClose() answers true), and subclasses keep it so.
class AppWidget : public QWidget, public SupportedInstruments
{
    Q_OBJECT

public:
    explicit AppWidget(QWidget* parent = nullptr);

    virtual void createContent();
    virtual void addMenus(CorvoTopBar* topBar);
    virtual void addToolBarActions(QWidget* bar);
    // Called when the tab becomes the current one (true) or stops being it.
    virtual void receivedFocus(bool focused);
    virtual bool supportsInstruments();
    virtual QString tabAccessibleName();
    virtual std::set<std::shared_ptr<BaseSetting>> appSettings();
    virtual void applySettings(const std::set<std::shared_ptr<BaseSetting>>& settings);
    // Whether the tab may close now; asks the user about unsaved work.
    virtual bool mayClose();
    // What the tab shows, for the window's title (e.g. a document's name,
    // marked when it has unsaved edits); empty for nothing in particular.
    QString documentTitle() const { return m_documentTitle; }

public slots:
    virtual void refresh();

signals:
    // A short note for the host's status bar: what an action did.
    void sgStatusMessage(const QString& message);
    void sgDocumentTitleChanged(const QString& title);
    // A long action (a save) started or ended: the host shows that work goes on.
    void sgBusy(bool busy);

protected:
    void setDocumentTitle(const QString& title);

private:
    QString m_documentTitle;
};

} // namespace vemi
