// The proxy rows of the input/output module's start (the proxy classes and
// their extensions, the zombie and wrapper classes, the bag filer) alone,
// for code that needs proxies without the file layer. They need the
// started DWG core (the built-in class table): without it both do nothing.
// Implemented with the module's table in QxDwgIoClasses.cpp.
#pragma once

// Registers them in start order; when one fails the ones registered by
// this call are removed again and the error passes on.
void qxProxyRegisterClasses();
// Removes them in the module's stop order; every removal is tried and the
// first failure is thrown at the end.
void qxProxyRemoveClasses();
