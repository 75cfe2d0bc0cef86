/*
 * Paints each item the way the styled delegate does, but with the view's own elision mode, then
 * draws a right and a bottom line in the palette's Midlight colour so the cells read as a grid,
 * and gives every row one fixed height.
 */
#include "app/GridLineDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

void TGridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Tree views hand their delegates a right elision whatever the view's
    // own mode says.
    QStyleOptionViewItem shown = option;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        shown.textElideMode = view->textElideMode();
    QStyledItemDelegate::paint(painter, shown, index);
    // Saving and restoring keeps the pen change from reaching whatever the view paints after this
    // item.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize TGridLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The width stays the styled one; the height is 17 pixels for every row, whatever the font or
    // content.
    return {QStyledItemDelegate::sizeHint(option, index).width(), 17};
}
