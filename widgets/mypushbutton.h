/*
 * Declares a flat QPushButton subclass that takes over painting, mouse press, release and
 * double-click, and enter/leave handling. It adds signals for pointer entry and exit, right clicks
 * with a position, and double clicks. Setters store pictures, colors, texts, margins and font size
 * in private fields that only the class's own methods can reach.
 */
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QVariant>

// Forward declarations are enough here because the event handlers take only pointers.
class QEvent;
class QMouseEvent;
class QPaintEvent;

// A flat push button painted from up to six state pictures (normal, hover, checked,
// checked-and-hovered, disabled, checked-disabled) with an optional text per state.
// Its checked look is its own flag, apart from the toolkit button's checked state.
class myPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit myPushButton(QWidget *parent = nullptr);
    ~myPushButton() override;

    // The six paths follow the same order as the six picture fields below.
    void setPictures(const QString &normal, const QString &hover, const QString &checked,
                     const QString &checkedHover, const QString &disabled,
                     const QString &checkedDisabled);

    void setFrameVisible(bool visible);
    void setTextColors(const QColor &normal, const QColor &hover, const QColor &checked,
                       const QColor &checkedHover);
    void setTexts(const QString &normal, const QString &checked);
    void setBlank(bool on);
    void setDisabledColor(const QColor &color);
    void setTextTop(int top);
    void setTextLeft(int left);
    void setTextRight(int right);
    void setTextBottom(int bottom);
    void setFontPixelSize(int size);
    void setTextAlignLeft();
    void setEnteredOnlyWhenEnabled(bool on);
    // The second argument defaults to false, so one-argument calls never request the entered
    // signal.
    void setCheckedLook(bool checked, bool emitEntered = false);

    bool isCheckedLook() const;
    bool isBlank() const;

signals:
    void mouseEntered();
    void mouseLeaved();
    // QPoint is not included directly; it arrives through QRect.
    void rightButtonClicked(QPoint);
    void doubleClicked();

private:
    // Private overrides are still reached through the base class's virtual event dispatch.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // These fields have no in-class initializers, so their starting values depend entirely on the
    // constructor.
    bool hovered;
    bool checkedLook;
    bool frameVisible;

public:
    // The owner's own value; the button never reads it.
    QVariant buttonData;

private:
    QString normalText;
    QString checkedText;
    QPixmap normalPicture;
    QPixmap hoverPicture;
    QPixmap checkedPicture;
    QPixmap checkedHoverPicture;
    QPixmap disabledPicture;
    QPixmap checkedDisabledPicture;
    QColor normalColor;
    QColor hoverColor;
    QColor checkedColor;
    QColor checkedHoverColor;
    QColor disabledColor;
    QRect textRect;
    int pictureX;
    int pictureY;
    bool blank;
    bool textAlignLeft;
    int textTop;
    int textLeft;
    int textRight;
    int textBottom;
    int fontPixelSize;
    bool enteredOnlyWhenEnabled;
};
