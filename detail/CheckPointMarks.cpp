#include "detail/CheckPointMarks.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace vemi {

namespace {

const QColor kAreaFill(30, 100, 150, 100);
const QColor kAreaOutline(50, 50, 50, 200);
const QColor kHighlightOutline(255, 170, 0);
constexpr double kHighlightWidth = 3.0;
// The number's box stands this far left of and above the area's corner.
constexpr int kNumberLeft = 2;
constexpr int kNumberUp = 6;
// Room around a number's glyphs for their outline.
constexpr int kOutlineMargin = 1;

// Digits share one width in the fonts that schematics are shown with; the
// number's box is worked out for every mark and every paint, so the font is
// measured once.
struct NumberFont
{
    QFont font;
    int digitWidth;
    int height;
    int ascent;
};

const NumberFont& numberFont()
{
    static const NumberFont measured = [] {
        const QFont font;
        const QFontMetrics metrics(font);
        return NumberFont{font, metrics.horizontalAdvance(QLatin1Char('0')), metrics.height(), metrics.ascent()};
    }();
    return measured;
}

QPen overlayPen(const QColor& colour)
{
    return QPen(QBrush(colour), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A number drawn filled and outlined in its colour. Outlining glyphs costs
// far more than copying a picture, so each number and colour is drawn once.
QPixmap numberPicture(int number, const QColor& colour)
{
    const QString key = QStringLiteral("qc-checkpoint-number:%1:%2").arg(number).arg(colour.rgba());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const NumberFont& font = numberFont();
    const QString text = QString::number(number);
    picture = QPixmap(text.size() * font.digitWidth + 2 * kOutlineMargin, font.height + 2 * kOutlineMargin);
    picture.fill(Qt::transparent);
    QPainterPath path;
    path.addText(kOutlineMargin, kOutlineMargin + font.ascent, font.font, text);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour));
    painter.setBrush(colour);
    painter.drawPath(path);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

QRectF numberBox(const CheckPointMarks::Mark& mark)
{
    const NumberFont& font = numberFont();
    int digits = 1;
    for (int number = mark.cpIndex + 1; number >= 10; number /= 10)
        ++digits;
    return QRectF(mark.area.x() - kNumberLeft - kOutlineMargin, mark.area.y() - kNumberUp - kOutlineMargin,
                  digits * font.digitWidth + 2 * kOutlineMargin, font.height + 2 * kOutlineMargin);
}

} // namespace

CheckPointMarks::CheckPointMarks(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    setFlag(ItemUsesExtendedStyleOption);
}

// Twelve colours in turn, starting with Qt::red for single checkpoints.
Qt::GlobalColor CheckPointMarks::circleColour(int coupleOrdinal)
{
    return Qt::GlobalColor(Qt::red + ((coupleOrdinal % 12) + 12) % 12);
}

// The number stays readable: black on light circles, white on dark ones.
QColor CheckPointMarks::numberColour(Qt::GlobalColor circle)
{
    switch (circle) {
    case Qt::white:
    case Qt::lightGray:
    case Qt::green:
    case Qt::cyan:
    case Qt::magenta:
    case Qt::yellow:
        return QColor(Qt::black);
    default:
        return QColor(Qt::white);
    }
}

QRectF CheckPointMarks::disc(const Mark& mark)
{
    return QRectF(mark.area.x() - 9, mark.area.y() - 9, 20, 20);
}

QRectF CheckPointMarks::extent(const Mark& mark)
{
    // Half the pen's width lies outside each outline; the highlight's is the widest.
    return QRectF(mark.area).united(disc(mark)).united(numberBox(mark)).adjusted(-2, -2, 2, 2);
}

void CheckPointMarks::includeInBounds(const QRectF& rect)
{
    if (m_bounds.contains(rect))
        return;
    prepareGeometryChange();
    m_bounds = m_bounds.isNull() ? rect : m_bounds.united(rect);
}

void CheckPointMarks::set(size_t index, const Mark& mark)
{
    if (index < m_marks.size()) {
        if (m_marks[index] == mark)
            return;
        update(extent(m_marks[index]));
        m_marks[index] = mark;
    } else {
        m_marks.push_back(mark);
    }
    const QRectF covers = extent(mark);
    includeInBounds(covers);
    update(covers);
}

void CheckPointMarks::truncate(size_t count)
{
    if (count >= m_marks.size())
        return;
    for (size_t i = count; i < m_marks.size(); ++i)
        update(extent(m_marks[i]));
    m_marks.resize(count);
    prepareGeometryChange();
    m_bounds = QRectF();
    for (const Mark& mark : m_marks)
        m_bounds = m_bounds.isNull() ? extent(mark) : m_bounds.united(extent(mark));
}

int CheckPointMarks::indexOf(int cpIndex) const
{
    const auto found = std::lower_bound(m_marks.begin(), m_marks.end(), cpIndex,
                                        [](const Mark& mark, int wanted) { return mark.cpIndex < wanted; });
    return found != m_marks.end() && found->cpIndex == cpIndex ? int(found - m_marks.begin()) : -1;
}

int CheckPointMarks::markAt(const QPointF& point) const
{
    for (size_t i = m_marks.size(); i-- > 0;) {
        if (QRectF(m_marks[i].area).contains(point) || disc(m_marks[i]).contains(point))
            return int(i);
    }
    return -1;
}

void CheckPointMarks::setHighlighted(int cpIndex)
{
    if (cpIndex == m_highlighted)
        return;
    for (int changed : {m_highlighted, cpIndex}) {
        const int index = indexOf(changed);
        if (index >= 0)
            update(extent(m_marks[size_t(index)]));
    }
    m_highlighted = cpIndex;
}

QRectF CheckPointMarks::boundingRect() const
{
    return m_bounds;
}

void CheckPointMarks::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QRectF exposed = option->exposedRect;
    for (const Mark& mark : m_marks) {
        if (exposed.intersects(extent(mark)))
            drawMark(painter, mark);
    }
}

void CheckPointMarks::drawMark(QPainter* painter, const Mark& mark) const
{
    QPen outline = overlayPen(kAreaOutline);
    if (mark.cpIndex == m_highlighted)
        outline = QPen(kHighlightOutline, kHighlightWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter->setPen(outline);
    painter->setBrush(kAreaFill);
    painter->drawRect(mark.area);
    const Qt::GlobalColor circle = circleColour(mark.coupleOrdinal);
    const QColor number = numberColour(circle);
    painter->setPen(overlayPen(number));
    painter->setBrush(QColor(circle));
    painter->drawEllipse(disc(mark));
    const QRectF box = numberBox(mark);
    painter->drawPixmap(box.topLeft(), numberPicture(mark.cpIndex + 1, number));
}

} // namespace vemi
