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
    Halvex* m_panel = nullptr;

    wxDECLARE_EVENT_TABLE();
};
