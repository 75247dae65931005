#pragma once

#include <QString>

#include <memory>
#include <string>

namespace vemi {

class FolderNames;
class NamedObject;

// What a folder browser (a DirEntryBrowserWidget or any other FolderNames)
// asks of the client that shows it.
class DirEntryBrowserInterface
{
public:
    virtual ~DirEntryBrowserInterface();
    // The object that "new" creates; the browser files it in the current folder.
    virtual std::shared_ptr<NamedObject> newNamedObject() = 0;
    // base, or base followed by " 2", " 3", … : the first name that no entry
    // of the folder that "new" files into has yet. An empty base stands for
    // the readable name of namedObjectTypeId() ("Measurement Configuration").
    // UTF-8.
    virtual std::string defaultNamedObjectName(QString base);
    // The type of the objects the tree shows.
    virtual std::string namedObjectTypeId() = 0;
    // Takes what the client's fields hold but have not passed on yet (a name
    // typed and not confirmed) into the shown object. The browser calls it
    // before it saves, before the shown object changes and before it asks
    // about unsaved work. Does nothing unless the client has such fields.
    virtual void commitPendingEdits() {}
    // The object as it is now is what the store holds (a save went through
    // and nothing was edited meanwhile). Does nothing unless the client keeps
    // track of that.
    virtual void namedObjectSaved(const std::shared_ptr<NamedObject>& /*object*/) {}

    // The browser in whose target folder new names must be unique; null for
    // none. Not owned: a browser sets itself when it takes this client and
    // clears itself when it dies; this client tells it when it dies first.
    void setFolderBrowser(FolderNames* browser) { m_folderBrowser = browser; }
    FolderNames* folderBrowser() const { return m_folderBrowser; }

private:
    FolderNames* m_folderBrowser = nullptr;
};

} // namespace vemi
