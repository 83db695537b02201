// What one user action costs in the real panel on a (virtual) display. Each action is delivered as the
// toolkit delivers it: the control changes, then sends its event, which the panel handles by updating
// its controls. With the argument 1 the benchmark then also lets the toolkit lay out and draw what
// changed, up to the point where it is idle again; with 0 it measures the panel's own work alone.
#include "viewer/ControlIds.h"
#include "app/MainFrame.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/init.h>
#include <wx/textctrl.h>

namespace
{
class BenchApp final : public wxApp
{
public:
    bool OnInit() override { return true; }
};

MainFrame* g_frame = nullptr;

template <class Control> Control* Find(long id)
{
    return dynamic_cast<Control*>(wxWindow::FindWindowById(id, g_frame));
}

void Send(wxWindow* control, wxEventType type, int number, bool redraw)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(number);
    control->GetEventHandler()->ProcessEvent(event);
    if (redraw)
        wxYield();
}

void ChooseRegister(benchmark::State& state)
{
    auto* combo = Find<wxComboBox>(ID_REGISTER_COMBO);
    int item = 0;
    for (auto _ : state)
    {
        item = (item + 7) % 20;
        combo->SetSelection(item);
        Send(combo, wxEVT_COMBOBOX, item, state.range(0) != 0);
    }
}
BENCHMARK(ChooseRegister)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void ToggleBit(benchmark::State& state)
{
    auto* list = Find<wxCheckListBox>(ID_BIT_LIST);
    int row = 0;
    for (auto _ : state)
    {
        row = (row + 3) % 8;
        list->Check(static_cast<unsigned int>(row), !list->IsChecked(static_cast<unsigned int>(row)));
        Send(list, wxEVT_CHECKLISTBOX, row, state.range(0) != 0);
    }
}
BENCHMARK(ToggleBit)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void Update(benchmark::State& state)
{
    auto* field = Find<wxTextCtrl>(ID_HEX_INPUT);
    auto* button = Find<wxButton>(ID_UPDATE_BUTTON);
    const char* const values[] = {"5a", "ff", "0", "C3"};
    int i = 0;
    for (auto _ : state)
    {
        field->ChangeValue(values[i++ % 4]);
        Send(button, wxEVT_BUTTON, 0, state.range(0) != 0);
    }
}
BENCHMARK(Update)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
    g_frame = OpenMainFrame();
    while (!g_frame->IsShownOnScreen())
        wxYield();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_frame->Destroy();
    wxYield();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
