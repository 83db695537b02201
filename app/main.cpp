// The program's entry point, supplied by the toolkit for the application class.
#include "app/HalvexApp.h"

wxIMPLEMENT_APP(HalvexApp);
