#pragma once

#include <QObject>
#include <QString>

class QGroupBox;

namespace vemi {

// The title of the check list's box: "Checkpoints for: " and the shown
// template's name, cut at the box's edge so that a long name cannot widen the
// window; the tool tip holds the whole name. Until a name is shown the box
// keeps the form's own title. Lives as long as the box, its parent.
class TemplateHeading : public QObject
{
    Q_OBJECT

public:
    explicit TemplateHeading(QGroupBox* box);

    void show(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QGroupBox* m_box;
    QString m_name;
    bool m_named = false;
};

} // namespace vemi
