#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// Another program's connection to a store (file or postgresql:// address): damages, locks or inspects it.
class RawConnection
{
public:
    explicit RawConnection(const QString& path);
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    ~RawConnection();

    bool exec(const QString& sql, const QVariantList& bindings = {});
    QVariant scalar(const QString& sql);

private:
    QString m_name;
};
