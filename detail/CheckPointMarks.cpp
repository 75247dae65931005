#include "detail/CheckPointMarks.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEngine>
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

// The disc in its couple's colour with the number over it.
void drawBadge(QPainter* painter, const CheckPointMarks::Mark& mark)
{
    const Qt::GlobalColor circle = CheckPointMarks::circleColour(mark.coupleOrdinal);
    const QColor number = CheckPointMarks::numberColour(circle);
    painter->setPen(overlayPen(number));
    painter->setBrush(QColor(circle));
    painter->drawEllipse(CheckPointMarks::disc(mark));
    const QRectF box = numberBox(mark);
    if (painter->paintEngine()->type() != QPaintEngine::Pdf) {
        painter->drawPixmap(box.topLeft(), numberPicture(mark.cpIndex + 1, number));
        return;
    }
    // On paper the number stays text: sharp at any size, and a fraction of the cost of a picture.
    QFont font = numberFont().font;
    font.setPixelSize(QFontInfo(numberFont().font).pixelSize());
    font.setBold(true);
    painter->setFont(font);
    painter->drawText(QPointF(box.left() + kOutlineMargin, box.top() + kOutlineMargin + numberFont().ascent),
                      QString::number(mark.cpIndex + 1));
}

QRect badgeRect(const CheckPointMarks::Mark& mark)
{
    return CheckPointMarks::disc(mark).united(numberBox(mark)).toAlignedRect().adjusted(-1, -1, 1, 1);
}

// The badge drawn once for each number and couple colour, at badge's place
// relative to its area's corner, so that it looks the same as one drawn there.
QPixmap badgePicture(const CheckPointMarks::Mark& mark, const QRect& badge)
{
    const QString key = QStringLiteral("qc-checkpoint-badge:%1:%2")
                            .arg(mark.cpIndex)
                            .arg(int(CheckPointMarks::circleColour(mark.coupleOrdinal)));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(badge.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-badge.topLeft());
    drawBadge(&painter, mark);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

CheckPointMarks::CheckPointMarks(QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_markedPicture([this](QPainter* painter, const QRect& region) { paintMarks(painter, region); })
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
        changed(m_extents[index]);
        m_marks[index] = mark;
        m_extents[index] = extent(mark);
    } else {
        m_marks.push_back(mark);
        m_extents.push_back(extent(mark));
    }
    const QRectF covers = m_extents[index];
    includeInBounds(covers);
    changed(covers);
}

void CheckPointMarks::truncate(size_t count)
{
    if (count >= m_marks.size())
        return;
    for (size_t i = count; i < m_marks.size(); ++i)
        changed(m_extents[i]);
    m_marks.resize(count);
    m_extents.resize(count);
    prepareGeometryChange();
    m_bounds = QRectF();
    for (const QRectF& covers : m_extents)
        m_bounds = m_bounds.isNull() ? covers : m_bounds.united(covers);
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
    for (int turned : {m_highlighted, cpIndex}) {
        const int index = indexOf(turned);
        if (index >= 0)
            changed(m_extents[size_t(index)]);
    }
    m_highlighted = cpIndex;
}

void CheckPointMarks::changed(const QRectF& rect)
{
    update(rect);
    m_markedPicture.markStale(rect.toAlignedRect());
}

void CheckPointMarks::setPicture(const QPixmap& picture)
{
    prepareGeometryChange();
    m_markedPicture.setPicture(picture);
}

void CheckPointMarks::setDrawnOnPicture(bool onPicture)
{
    if (onPicture == m_onPicture)
        return;
    prepareGeometryChange();
    m_onPicture = onPicture;
}

QRectF CheckPointMarks::boundingRect() const
{
    return drawsPicture() ? m_bounds.united(QRectF(m_markedPicture.bounds())) : m_bounds;
}

void CheckPointMarks::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (drawsPicture())
        paintOnPicture(painter, option->exposedRect);
    else
        paintMarks(painter, option->exposedRect);
}

void CheckPointMarks::paintMarks(QPainter* painter, const QRectF& region) const
{
    for (size_t i = 0; i < m_marks.size(); ++i) {
        if (region.intersects(m_extents[i]))
            drawMark(painter, m_marks[i]);
    }
}

// Marks far outside the picture (an area kept from a larger one) are drawn
// over it one by one.
void CheckPointMarks::paintOnPicture(QPainter* painter, const QRectF& exposed)
{
    m_markedPicture.draw(painter);
    const QRect marked = m_markedPicture.bounds();
    for (size_t i = 0; i < m_marks.size(); ++i) {
        const QRectF& covers = m_extents[i];
        if (marked.contains(covers.toAlignedRect()) || !exposed.intersects(covers))
            continue;
        painter->save();
        painter->setClipRegion(QRegion(covers.toAlignedRect()).subtracted(marked), Qt::IntersectClip);
        drawMark(painter, m_marks[i]);
        painter->restore();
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
    // Unscaled, the badge drawn once looks the same, for a fraction of the cost.
    if (painter->worldTransform().type() <= QTransform::TxTranslate) {
        const QRect badge = badgeRect(mark);
        painter->drawPixmap(badge.topLeft(), badgePicture(mark, badge));
    } else {
        drawBadge(painter, mark);
    }
}

} // namespace vemi
