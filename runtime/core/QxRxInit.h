// Start and stop of the kit runtime.
#pragma once

class QxRxSystemServices;

// Starts the runtime with the host's system services: builds the code-page
// map, registers the kernel classes, creates the root with the system
// registry and its class and service dictionaries, and registers the core
// classes and services. True when this call started the runtime; false
// when it was running already, in which case the call is only counted.
// A failed start undoes what it did and throws.
bool qxInitializeRuntime(QxRxSystemServices* services);

// Undoes one qxInitializeRuntime. The last one unloads every module and
// removes everything the start made; while modules stay locked it throws
// "Can't unload locked modules\n" with the list of them and the runtime
// stays up. Throws 255 when the runtime is not running.
void qxUninitializeRuntime();
