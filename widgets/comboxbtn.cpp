#include "widgets/comboxbtn.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

PopupLineEdit::PopupLineEdit(QWidget *parent) : QLineEdit(parent)
{
    setCursor(QCursor(Qt::PointingHandCursor));
}

PopupLineEdit::PopupLineEdit(int, QWidget *parent) : QLineEdit(parent) { }

PopupLineEdit::~PopupLineEdit() = default;

void PopupLineEdit::mouseReleaseEvent(QMouseEvent *)
{
    // Any button, anywhere: the release belongs to the field that took the press.
    emit clicked();
}

// Left empty so that a double click selects no word.
void PopupLineEdit::mouseDoubleClickEvent(QMouseEvent *) { }

ComboBoxDelegate::ComboBoxDelegate(QObject *parent) : QStyledItemDelegate(parent) { }

void ComboBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // The base applies the item's own alignment after this, so an item that sets one keeps it.
    QStyleOptionViewItem centred(option);
    centred.displayAlignment = Qt::AlignCenter;
    QStyledItemDelegate::paint(painter, centred, index);
}

ComBoxBtn::ComBoxBtn(QWidget *parent) : QComboBox(parent), hovered(false)
{
    setCursor(Qt::PointingHandCursor);

    auto *edit = new PopupLineEdit(this);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    setLineEdit(edit);
    connect(edit, SIGNAL(clicked()), this, SLOT(popupTop()));

    setItemDelegate(new ComboBoxDelegate(this));
    setMaxVisibleItems(20);
}

ComBoxBtn::~ComBoxBtn() = default;

void ComBoxBtn::setPictures(const QString &normal, const QString &hover)
{
    normalPicture = QPixmap(normal);
    hoverPicture = QPixmap(hover);
    setFixedSize(normalPicture.width(), normalPicture.height());
    setStyleSheet(
        QStringLiteral("QComboBox{background:transparent;padding:0px;font-size:22px;color:#fff;}"));
}

void ComBoxBtn::popupTop()
{
    // With a single item there is nothing to choose.
    if (count() > 1)
        showPopup();
}

void ComBoxBtn::enterEvent(QEvent *event)
{
    QComboBox::enterEvent(event);
    if (isEnabled()) {
        hovered = true;
        update();
    }
}

void ComBoxBtn::leaveEvent(QEvent *event)
{
    QComboBox::leaveEvent(event);
    hovered = false;
    update();
}

void ComBoxBtn::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    if (normalPicture.isNull())
        return;

    QPainter painter(this);
    // Unscaled at its own size: a larger hover picture is cut at the edges.
    painter.drawPixmap(0, 0, hovered ? hoverPicture : normalPicture);
}
