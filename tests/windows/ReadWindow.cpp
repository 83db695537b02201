// Prints the controls of the Torvane window as Windows sees them, one a line: class, control id,
// screen rectangle and text. The window test drives the window with real X input and reads it back
// with this, since the toolkit's own simulated input does not work under Wine.
// Usage: read_window.exe   (exit status 1 when no Torvane window exists)
#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        if (c == '\n')
            escaped += "\\n";
        else if (c != '\r')
            escaped += c;
    }
    return escaped;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM)
{
    char className[64] = {};
    GetClassNameA(control, className, sizeof className);
    // Texts are read as Windows' wide strings and printed as UTF-8. A drop-down list's own text is
    // not its selection everywhere (not under Wine): ask the list.
    wchar_t wide[512] = {};
    const LRESULT selection =
        std::string(className) == "ComboBox" ? SendMessageW(control, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (selection != CB_ERR &&
        SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(selection), 0) < 512)
        SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(wide));
    else
        GetWindowTextW(control, wide, 512);
    char text[2048] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    RECT rect{};
    GetWindowRect(control, &rect);
    std::printf("control class=%s id=%d rect=%ld,%ld,%ld,%ld text=%s\n", className, GetDlgCtrlID(control),
                rect.left, rect.top, rect.right, rect.bottom, Escaped(text).c_str());
    return TRUE;
}
} // namespace

int main()
{
    const HWND frame = FindWindowA(nullptr, "Torvane");
    if (!frame)
    {
        std::fprintf(stderr, "no window captioned Torvane\n");
        return 1;
    }
    RECT outer{};
    GetWindowRect(frame, &outer);
    std::printf("frame rect=%ld,%ld,%ld,%ld\n", outer.left, outer.top, outer.right, outer.bottom);
    EnumChildWindows(frame, PrintControl, 0);
    return 0;
}
