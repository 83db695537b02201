// The program's only window: a fixed-size frame, kept above other windows, holding the viewer panel.
#pragma once

#include <wx/frame.h>

class Halvex;

class MainFrame final : public wxFrame
{
public:
    // The frame's style: the default frame without resize border or maximise box, kept on top.
    static constexpr long STYLE =
        wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxSTAY_ON_TOP | wxCLIP_CHILDREN;

    // Creates the frame and its panel, centres it on the screen and shows it.
    MainFrame(wxWindow* parent, const char* title, int x, int y, int width, int height);
    ~MainFrame() override = default;

private:
    // Kept although nothing reads it: the frame refers to its panel, which the toolkit owns and
    // destroys with the frame.
    Halvex* m_panel = nullptr;

    // Empty on purpose: the frame handles no event of its own, and the table keeps the frame's place
    // in the chain of event tables explicit.
    wxDECLARE_EVENT_TABLE();
};

// Creates the frame as the program opens it at start-up: no parent, captioned "Torvane", asked for
// at (50, 50) with 300 x 300 pixels; it centres itself and shows itself.
MainFrame* OpenMainFrame();
