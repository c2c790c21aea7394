#pragma once
#include <QDialog>

// A dialog that opens at the size its fields ask for (at least the size its
// form was drawn at), but never larger than the free area of its screen, and
// centred over its parent window. Forms too tall for a small screen scroll
// inside their own scroll areas.
class ScreenFitDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // The size the dialog takes on a screen with this free area.
    static QSize fittedSize(const QSize& wanted, const QSize& minimum, const QRect& available);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitToScreen();
    bool m_fitted = false;
};
