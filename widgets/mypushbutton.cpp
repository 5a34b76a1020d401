/*
 * Paints a flat push button from a set of pictures chosen by hover, checked look and enabled
 * state, and draws text over them in a matching colour. The setters only store pictures, colours,
 * texts and offsets, and paintEvent reads all of them on each repaint to pick one picture, colour
 * and text. enterEvent and leaveEvent track hover, and setCheckedLook tracks the checked look
 * separately from QAbstractButton's checked state. The mouse handlers add signals for right
 * clicks, left double clicks, and entering or leaving the button.
 */
#include "widgets/mypushbutton.h"

#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

myPushButton::myPushButton(QWidget *parent)
    : QPushButton(parent),
      hovered(false),
      checkedLook(false),
      frameVisible(false),
      buttonData(0),
      normalColor(QStringLiteral("#000")),
      hoverColor(QStringLiteral("#F00")),
      checkedColor(QStringLiteral("#FFF")),
      disabledColor(QStringLiteral("#434d57")),
      pictureX(0),
      pictureY(0),
      blank(false),
      textAlignLeft(false),
      textTop(0),
      textLeft(0),
      textRight(0),
      textBottom(0),
      fontPixelSize(12),
      enteredOnlyWhenEnabled(false)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    // Every button keeps the process-wide cache at its smallest: the pictures are held here.
    QPixmapCache::setCacheLimit(1);
    // Late enough that an owner's own style sheet is replaced, unless it asked for the frame.
    QTimer::singleShot(200, Qt::PreciseTimer, this, [this] {
        if (!frameVisible)
            setStyleSheet(QStringLiteral("QPushButton{background:transparent;}"));
    });
}

myPushButton::~myPushButton() = default;

void myPushButton::setPictures(const QString &normal, const QString &hover, const QString &checked,
                               const QString &checkedHover, const QString &disabled,
                               const QString &checkedDisabled)
{
    normalPicture = QPixmap(normal);
    hoverPicture = QPixmap(hover);
    checkedPicture = QPixmap(checked);
    disabledPicture = QPixmap(disabled);
    checkedDisabledPicture = QPixmap(checkedDisabled);

    // An empty name reuses the checked picture unscaled. A given one is scaled to fit the normal
    // picture's size, keeping its aspect ratio, and one that fails to load stays null, so nothing
    // is drawn when the button is checked and hovered.
    if (checkedHover.isEmpty()) {
        checkedHoverPicture = checkedPicture;
    } else {
        const QPixmap loaded(checkedHover);
        checkedHoverPicture = loaded.isNull()
            ? QPixmap()
            : loaded.scaled(normalPicture.width(), normalPicture.height(), Qt::KeepAspectRatio,
                            Qt::SmoothTransformation);
    }

    // Without a checked disabled picture, a disabled checked button shows the plain disabled
    // picture.
    if (checkedDisabledPicture.isNull() && !disabledPicture.isNull())
        checkedDisabledPicture = disabledPicture;

    const int w = normalPicture.width();
    const int h = normalPicture.height();
    // Fixes the size to the normal picture's size; a normal picture that fails to load gives 0 by
    // 0.
    resize(w, h);
    setMinimumHeight(h);
    setMinimumWidth(w);
    setMaximumHeight(h);
    setMaximumWidth(w);
}

void myPushButton::setFrameVisible(bool visible)
{
    frameVisible = visible;
}

void myPushButton::setTextColors(const QColor &normal, const QColor &hover, const QColor &checked,
                                 const QColor &checkedHover)
{
    normalColor = normal;
    hoverColor = hover;
    checkedColor = checked;
    // An invalid colour, such as a default-constructed QColor, falls back to the hover colour.
    checkedHoverColor = checkedHover.isValid() ? checkedHover : hoverColor;
}

void myPushButton::setTexts(const QString &normal, const QString &checked)
{
    normalText = normal;
    // An empty checked text means the normal text is also shown when checked.
    checkedText = checked.isEmpty() ? normal : checked;
}

void myPushButton::setBlank(bool on)
{
    blank = on;
    if (on) {
        setCursor(Qt::ArrowCursor);
        // Disabled so it takes no clicks, and paintEvent adds nothing of its own while blank.
        setDisabled(true);
        setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    } else {
        // The blank style sheet stays: only the owner knows what to put back.
        setCursor(Qt::PointingHandCursor);
        setDisabled(false);
    }
    update();
}

void myPushButton::setDisabledColor(const QColor &color)
{
    disabledColor = color;
}

void myPushButton::setTextTop(int top)
{
    textTop = top;
}

void myPushButton::setTextLeft(int left)
{
    textLeft = left;
}

void myPushButton::setTextRight(int right)
{
    textRight = right;
}

void myPushButton::setTextBottom(int bottom)
{
    textBottom = bottom;
}

void myPushButton::setFontPixelSize(int size)
{
    fontPixelSize = size;
}

void myPushButton::setTextAlignLeft()
{
    textAlignLeft = true;
}

void myPushButton::setEnteredOnlyWhenEnabled(bool on)
{
    enteredOnlyWhenEnabled = on;
}

void myPushButton::setCheckedLook(bool checked, bool emitEntered)
{
    // Repaints only on a change, but setChecked runs either way so a checkable button's state
    // follows the look.
    if (checkedLook != checked) {
        checkedLook = checked;
        update();
    }
    if (isCheckable())
        setChecked(checked);
    if (emitEntered)
        emit mouseEntered();
}

bool myPushButton::isCheckedLook() const
{
    return checkedLook;
}

bool myPushButton::isBlank() const
{
    return blank;
}

void myPushButton::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
}

void myPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    // The base handler runs first; the position is given in screen coordinates.
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->pos()));
}

void myPushButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QWidget's handler treats the second click as a press, so the toolkit's click still happens.
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void myPushButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    const bool enabled = isEnabled();
    if (enabled) {
        hovered = true;
        update();
    }
    // With enteredOnlyWhenEnabled set, a disabled button neither highlights nor signals; by
    // default it signals without highlighting.
    if (!enteredOnlyWhenEnabled || enabled)
        emit mouseEntered();
}

void myPushButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    // Cleared even when disabled, since enterEvent may have set it before the button was disabled.
    hovered = false;
    update();
    emit mouseLeaved();
}

void myPushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (blank)
        return;

    QPainter painter(this);
    // Twice textTop, and one row below the button when textBottom is 0: the text offsets that
    // callers use are tuned to this geometry.
    textRect.setCoords(textLeft, 2 * textTop, textLeft + width() - textRight - 1,
                       textBottom != 0 ? textBottom : height());

    // With neither picture loaded, only the text area is filled with the window colour and no text
    // is drawn.
    if (normalPicture.isNull() && disabledPicture.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().brush(QPalette::Window));
        painter.drawRect(textRect);
        return;
    }

    if (frameVisible) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameDefaultButton, &option, &painter, this);
    }

    // Halved by an arithmetic shift: the floor, so a picture 3 px too wide starts at -2.
    const QPixmap &measured = normalPicture.isNull() ? disabledPicture : normalPicture;
    pictureX = (width() - measured.width()) >> 1;
    pictureY = (height() - measured.height()) >> 1;

    const bool enabled = isEnabled();
    // A disabled button draws its disabled or checked disabled picture before the state pictures
    // below.
    if (!enabled && !disabledPicture.isNull())
        painter.drawPixmap(pictureX, pictureY,
                           checkedLook ? checkedDisabledPicture : disabledPicture);

    QFont font;
    font.setPixelSize(fontPixelSize);
    painter.setFont(font);

    // Without texts set, text() is copied into both on the first paint. Since normalText is then
    // no longer empty, this happens only once.
    if (normalText.isEmpty()) {
        normalText = text();
        checkedText = text();
    }

    const QPixmap *picture;
    QColor color;
    const QString *shown;
    // Four cases from hovered and checkedLook. Neither gives the normal picture, or, when
    // disabled, no picture and the disabled colour. Hover alone gives the hover picture and
    // colour. Both give the checked hover set, and checked alone gives the checked set.
    if (!hovered && !checkedLook) {
        picture = enabled ? &normalPicture : nullptr;
        color = enabled ? normalColor : disabledColor;
        shown = &normalText;
    } else if (hovered && !checkedLook) {
        picture = &hoverPicture;
        color = hoverColor;
        shown = &normalText;
    } else if (hovered) {
        picture = &checkedHoverPicture;
        color = checkedHoverColor;
        shown = &checkedText;
    } else {
        picture = &checkedPicture;
        color = checkedColor;
        shown = &checkedText;
    }

    // A null picture, or none at all, leaves what is already painted.
    if (picture && !picture->isNull())
        painter.drawPixmap(pictureX, pictureY, *picture);
    painter.setPen(color);
    // Left alignment is still centred vertically within textRect.
    if (!shown->isEmpty())
        painter.drawText(
            textRect, textAlignLeft ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter),
            *shown);
}
