#include "host/widgets/StandardIcon.h"

#include "host/domain/RGBValue.h"
#include "host/domain/Standard.h"
#include "host/widgets/UIHelper.h"

#include <QPainter>
#include <QPixmap>

namespace vemi {

QIcon StandardIcon::of(const QIcon& base, const Standard& standard)
{
    QIcon icon = base;
    if (const auto rgb = standard.displayRGB()) {
        QPixmap swatch(10, 10);
        swatch.fill(UIHelper::toColor(*rgb));
        icon.addPixmap(swatch, QIcon::Normal, QIcon::Off);
        icon.addPixmap(swatch, QIcon::Selected, QIcon::Off);
    }
    return icon;
}

QIcon StandardIcon::swatchOr(const QIcon& base, const Standard& standard)
{
    const auto rgb = standard.displayRGB();
    if (!rgb)
        return base;
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(QColor(0, 0, 0, 90)); // a light colour keeps its edge on a white row
    painter.setBrush(UIHelper::toColor(*rgb));
    painter.drawRect(1, 1, 13, 13);
    painter.end();
    QIcon icon(swatch);
    icon.addPixmap(swatch, QIcon::Selected); // the colour as it is, not tinted by the selection
    return icon;
}

} // namespace vemi
