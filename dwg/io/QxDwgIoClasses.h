// Registration of the run-time classes of the input/output module, done
// when it starts and undone when it stops, from one table in start order
// (QxDwgIoClasses.def).
#pragma once

// The whole start: every row in order. When one fails, the rows done by
// this call are undone again (last first) and the error passes on.
void qxDbIoRegisterClasses();
// The whole stop, stage by stage; every row is tried and the first failure
// is thrown at the end.
void qxDbIoRemoveClasses();

// The file layer alone (the rows of stage FileLayer), the same way.
void qxDwgIoRegisterClasses();
void qxDwgIoRemoveClasses();
