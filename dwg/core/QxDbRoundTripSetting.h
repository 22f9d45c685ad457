// Whether objects of a database keep the data older file versions cannot
// hold (round-trip data) when they are saved in those versions.
#pragma once

class QxDbDatabase;

// The SAVEROUNDTRIP application variable of the database's host services;
// its default (on) for a database without a host or without a database.
bool qxDbKeepsRoundTripData(const QxDbDatabase* database);
