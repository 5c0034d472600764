#pragma once

#include <QDialog>

#include <array>

class QPushButton;
class TextBox;
class UiServices;
struct DisplaySettings;
struct Page;

// frmTempWindow: a copy of the page on display, to read beside the main window, select and copy. It is
// taken once when the window opens and follows neither the book nor the display settings afterwards.
class TempWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TempWindow)

public:
    explicit TempWindow(UiServices &ui, QWidget *parent = nullptr);

    // The window's load: centred, the reader's font (not the colours), and the page text.
    void ScreenSetup(const DisplaySettings &display, const QString &pageText);
    // The reader's highlights of the page copied, painted as the main window paints them.
    void markHighlights(const Page &page);

    TextBox *textBox() const { return m_txtTempWindow; }
    QPushButton *button(int index) const { return m_cmdTemp.at(static_cast<size_t>(index)); }

    // 0 Close, 1 Copy, 2 Select All.
    void cmdTempClicked(int index);

private:
    UiServices &m_ui;
    TextBox *m_txtTempWindow;
    std::array<QPushButton *, 3> m_cmdTemp{};
};
