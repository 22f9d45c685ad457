// Registering a list of run-time classes as one step: either all of them
// are registered, or none stay registered.
#pragma once

// Calls add(0) .. add(count - 1). When one throws, the ones added by this
// call are removed again (last first, their errors dropped) and the error
// passes on.
void qxAddAllOrNone(int count, void (*add)(int), void (*remove)(int));
// Calls remove(count - 1) .. remove(0). Every removal is tried; the first
// failure is thrown at the end unless `quiet`.
void qxRemoveAllLastFirst(int count, void (*remove)(int), bool quiet = false);
// Calls remove(0) .. remove(count - 1). Every removal is tried; the first
// failure is thrown at the end.
void qxRemoveAllInOrder(int count, void (*remove)(int));
