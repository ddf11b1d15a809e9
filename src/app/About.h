#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class TForm1;

// The About box: modeless, a dialog frame with only a close button. Its OK hides it and
// announces the confirmation (the main window then enables Data); closing it any other way
// only hides it.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(TForm1 &form);

    // Makes the box visible, active and in front; a box already shown is left exactly as it
    // is. Where the program places its windows the first showing centres it on the screen
    // and later ones keep its place; where the compositor places them (Wayland, XWayland),
    // it is a dialog of the main window and the compositor places it.
    void showBox();

    QWidget *Panel2 = nullptr;
    QLabel *AppIcon = nullptr;
    QWidget *WebLabel = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *OKButton = nullptr;

    void OKButtonClick();

signals:
    // OK was pressed.
    void confirmed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPoint centredPlace(const QSize &frame) const;
    void centreByFrame(int attempt);

    TForm1 &m_form;
    bool m_shownBefore = false;
    QPoint m_firstPlace;
};

// Where a window of the given frame size stands centred on a screen: integer halves of the
// difference, never negative.
QPoint centredOnScreen(const QSize &screen, const QSize &window);
