/*
 * Names the faces in order of preference; the style hint guides Qt's choice when none of them is
 * installed.
 */
#include "feast/feastfont.h"

#include <QStringList>

QFont feastFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}
