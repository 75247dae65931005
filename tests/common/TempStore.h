#pragma once

#include "host/store/CommandSender.h"
#include "host/store/MarloModel.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace vemi {
class BaseObject;
class Command;
class DirectoryTreeResponse;
class Response;
} // namespace vemi

// A real store in a temporary folder, with helpers that run a command and wait for its answer.
class TempStore
{
public:
    using Answer = vemi::CommandSender::Answer;

    // The kind of store that TempStore makes from now on.
    enum class Backend { Sqlite, Postgres };
    static void setBackend(Backend backend) { s_backend = backend; }
    static Backend backend() { return s_backend; }

    explicit TempStore(vemi::StoreOptions options = {});
    ~TempStore() = default;

    // The store's file, or its postgresql:// address.
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    vemi::MarloModel& model() { return *m_model; }
    // Closes the store (its worker finishes first) and opens the same file anew.
    void reopen(vemi::StoreOptions options = {});
    // The same, opened read-only as with the shell's --read-only.
    void reopenReadOnly() { reopen(vemi::StoreOptions{true}); }
    // Lets the worker finish and closes the store; reopen() opens it again.
    void close() { m_model.reset(); }
    // Garbles the closed file's middle page as a failing disk would (it still opens); false if not writable.
    bool damageMiddlePage() const;

    // Waits at most 20 s; dispatcherId "" is the default store.
    Answer run(std::shared_ptr<vemi::Command> command, const std::string& dispatcherId = std::string());
    // Both return null (and print the error) when the store refuses.
    std::shared_ptr<vemi::Response> save(std::shared_ptr<vemi::BaseObject> object, const std::string* folderId = nullptr);
    std::shared_ptr<vemi::BaseObject> fetch(const std::string& type, const std::string& id, int depth = 1);
    // A folder of type's tree in the store dispatcherId: its id, or "" when the store refuses.
    std::string createFolder(const std::string& type, const std::string& name, const std::string& parentId = {},
                             const std::string& dispatcherId = {});
    // Saves object filed in folderId ("" the top level): its entry's id, or "" when the store refuses.
    std::string saveIn(std::shared_ptr<vemi::BaseObject> object, const std::string& folderId,
                       const std::string& dispatcherId = {});
    // Saves object through model, another connection to a store, as another program would.
    static Answer saveThrough(vemi::MarloModel& model, std::shared_ptr<vemi::BaseObject> object,
                              const std::string* folderId = nullptr, const std::string& dispatcherId = {});
    // The answer's error message, or "(no error)".
    static QString errorOf(const Answer& answer);
    // The folders and entries of the type's tree; null when the store refuses.
    std::shared_ptr<vemi::DirectoryTreeResponse> tree(const std::string& type);
    // Every stored object of the type; empty when the store refuses.
    std::vector<std::shared_ptr<vemi::BaseObject>> fetchAllOfType(const std::string& type, int depth = 1);
    template <class T>
    std::vector<std::shared_ptr<T>> fetchAll(int depth = 1)
    {
        std::vector<std::shared_ptr<T>> objects;
        for (const auto& object : fetchAllOfType(T::typeId(), depth))
            objects.push_back(std::dynamic_pointer_cast<T>(object));
        return objects;
    }

private:
    inline static Backend s_backend = Backend::Sqlite;
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<vemi::MarloModel> m_model;
};
