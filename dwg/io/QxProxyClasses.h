// Registration of the proxy classes (the bag filer, proxy object, proxy
// entity, pending proxy transform, zombie and wrapper classes), done by the input/output module when it starts, after the file
// classes, and undone before them. They need the started DWG core (the built-in class
// table): without it both do nothing.
#pragma once

// Registers the proxy classes in order; when one fails the ones
// registered by this call are removed again and the error passes on.
void qxProxyRegisterClasses();
// Removes them last first; every removal is tried and the first failure
// is thrown at the end.
void qxProxyRemoveClasses();
