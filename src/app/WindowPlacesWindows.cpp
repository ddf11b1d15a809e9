#include "WindowPlaces.h"

// Windows tells a window every move of it.
void followWindowPlaces() {}
