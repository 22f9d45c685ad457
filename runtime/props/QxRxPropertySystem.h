// Start and stop of the property system: its classes, value types and
// cached values. The runtime's start-up and stop call these once each.
#pragma once

// Registers the property classes (boxed values, value types, attributes,
// members, query contexts and property interfaces). Throws 313 at the first
// class already registered.
void qxRegisterPropertyClasses();
// Drops the cached empty value, removes the built-in value types and the
// property classes. Throws 255 at the first class not registered.
void qxUnregisterPropertyClasses();
