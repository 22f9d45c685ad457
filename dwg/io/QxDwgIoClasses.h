// Registration of the run-time classes of DWG file input and output,
// done by the input/output module when it starts and undone when it stops.
#pragma once

// Registers every class of the list in order. When one fails, the ones
// registered by this call are removed again and the error passes on.
void qxDwgIoRegisterClasses();
// Removes the classes last first; every removal is tried, and the first
// failure is thrown at the end.
void qxDwgIoRemoveClasses();
