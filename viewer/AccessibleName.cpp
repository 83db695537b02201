// The toolkit (wxGTK 3.2) has no accessibility interface of its own on GTK, so the names go to GTK's
// accessibility object (ATK), which GTK's bridge publishes on the AT-SPI bus.
#include "viewer/AccessibleName.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

void SetAccessibleName(wxWindow& window, const char* name)
{
#ifdef __WXGTK__
    GtkWidget* widget = window.GetHandle();
    if (!widget)
        return;
    atk_object_set_name(gtk_widget_get_accessible(widget), name);
    // A list box is a tree view inside a scrolled window: the tree view is what a screen reader
    // focuses and reads.
    if (GTK_IS_SCROLLED_WINDOW(widget))
        if (GtkWidget* list = gtk_bin_get_child(GTK_BIN(widget)))
            atk_object_set_name(gtk_widget_get_accessible(list), name);
#else
    wxUnusedVar(window);
    wxUnusedVar(name);
#endif
}
