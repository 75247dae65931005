#pragma once

#include <QObject>
#include <QString>

class QLabel;

namespace vemi {

// Keeps a label's text cut to the label's width ("door-pa…trim.png" for a
// cut in the middle), so that a long text cannot widen its window nor run
// off the label; the tool tip holds the whole text. Lives as long as the
// label, its parent.
class LabelElider : public QObject
{
    Q_OBJECT

public:
    explicit LabelElider(QLabel* label, Qt::TextElideMode mode = Qt::ElideMiddle);

    void setText(const QString& text);
    QString text() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QLabel* m_label;
    Qt::TextElideMode m_mode;
    QString m_text;
};

} // namespace vemi
