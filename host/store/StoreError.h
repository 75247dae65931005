#pragma once

#include <stdexcept>
#include <string>

namespace vemi {

// A command that the store could not carry out; what() is shown to the user.
class StoreError : public std::runtime_error
{
public:
    // Refusals that the caller answers with a question rather than a message.
    enum class Kind {
        Failure,  // anything else
        Conflict, // a save from an older revision than the stored one
        Deleted,  // a save of an object stored before and deleted since
        Outdated, // a delete of a folder that holds more than the user was shown
    };

    explicit StoreError(const std::string& what, int sqliteCode = 0)
        : std::runtime_error(what), m_sqliteCode(sqliteCode) {}
    // A save refused because the object was stored by someone else since it was read.
    static StoreError conflict(const std::string& what) { return refusal(what, Kind::Conflict); }
    static StoreError refusal(const std::string& what, Kind kind)
    {
        StoreError error(what);
        error.m_kind = kind;
        return error;
    }
    Kind kind() const { return m_kind; }
    bool isConflict() const { return m_kind == Kind::Conflict; }
    // SQLite's (extended) result code when SQLite refused, else 0.
    int sqliteCode() const { return m_sqliteCode; }

private:
    int m_sqliteCode;
    Kind m_kind = Kind::Failure;
};

} // namespace vemi
