// The file versions at which the filed form of a proxy changes, and the
// class ids proxies are filed under. One list for the DWG and DXF forms,
// the conversions and the round trip, so they agree on where a form starts.
#pragma once

// AC1009: the last without room for proxy entities.
inline constexpr int kQxProxyLastR12Version = 16;
// AC1014: the last older than the proxy itself (newer data go out wrapped).
inline constexpr int kQxProxyR14Version = 21;
// AC1500: the first with the class header of today.
inline constexpr int kQxProxyR15Version = 22;
// AC1018: the last that keeps string data inside the object data.
inline constexpr int kQxProxyR18Version = 25;
// AC701a: the first with wide data and a separate string stream.
inline constexpr int kQxProxyFirstR21Version = 26;
// AC1021.
inline constexpr int kQxProxyR21Version = 27;
// The first that files version and maintenance release apart.
inline constexpr int kQxProxySeparateMaintenanceVersion = 32;

// The class ids of the DWG header and DXF group 90.
inline constexpr int kQxProxyEntityClassId = 498;
inline constexpr int kQxProxyObjectClassId = 499;
