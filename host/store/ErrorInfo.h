#pragma once

#include "host/store/StoreError.h"

#include <QString>

namespace vemi {

// A failed command: what went wrong, in words a person can act on.
class ErrorInfo
{
public:
    explicit ErrorInfo(QString message, StoreError::Kind kind = StoreError::Kind::Failure)
        : m_message(std::move(message)), m_kind(kind) {}
    QString message() const { return m_message; }
    StoreError::Kind kind() const { return m_kind; }
    // A save refused because someone else stored the object since it was read.
    bool isConflict() const { return m_kind == StoreError::Kind::Conflict; }
    // A save refused because the object, stored before, was deleted since.
    bool isDeletedElsewhere() const { return m_kind == StoreError::Kind::Deleted; }
    // A delete refused because the store holds more than the user was shown.
    bool isOutdated() const { return m_kind == StoreError::Kind::Outdated; }

private:
    QString m_message;
    StoreError::Kind m_kind;
};

} // namespace vemi
