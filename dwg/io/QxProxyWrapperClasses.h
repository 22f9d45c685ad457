// The zombie classes ("ACAD_ZOMBIE_ENTITY", "ACAD_ZOMBIE_OBJECT") of old
// DXF files and the wrapper classes ("ACAD_PROXY_ENTITY_WRAPPER",
// "ACAD_PROXY_OBJECT_WRAPPER") under which proxies of newer data are
// filed in older files. Their pseudo-constructors make proxies marked as
// zombie or wrapper.
#pragma once

class QxRxClass;

// Registers the four classes; eExtendedError for one registered already
// (nothing of this call stays registered then).
void qxProxyWrapperClassesInit();
// Removes them; eNotInitializedYet for one that is missing (the others
// are removed all the same).
void qxProxyWrapperClassesUninit();

// "AcDbProxyEntityWrapper" or "AcDbProxyObjectWrapper"; null while not
// registered.
QxRxClass* qxProxyWrapperClass(bool entity);
