#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>

class QEvent;
class QMouseEvent;
class QPaintEvent;

// A line edit that reports every mouse-button release on it as clicked() and ignores double
// clicks, so the picture combo box can open its list from the text.
class PopupLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PopupLineEdit(QWidget *parent = nullptr);
    // The leading value is never read; this form keeps the line edit's own text cursor.
    PopupLineEdit(int unused, QWidget *parent);
    ~PopupLineEdit() override;

signals:
    void clicked();

private:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// Draws every row centred both ways, otherwise as the styled item delegate does.
class ComboBoxDelegate : public QStyledItemDelegate
{
public:
    explicit ComboBoxDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// A combo box drawn from a normal and a hover picture; a click on its centred, read-only text
// opens the list when there is something to choose.
class ComBoxBtn : public QComboBox
{
    Q_OBJECT

public:
    explicit ComBoxBtn(QWidget *parent = nullptr);
    ~ComBoxBtn() override;

    void setPictures(const QString &normal, const QString &hover);

public slots:
    void popupTop();

private:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    bool hovered;
    QPixmap normalPicture;
    QPixmap hoverPicture;
};
