#pragma once

// The catalogue's one declaration of its data.

class VORA;

// Opens (or creates) the catalogue and declares its five tables, once; later
// calls return the same server object.  Null when the database could not be
// opened (the program has then been ended).
VORA* MYDATABASE();

// The catalogue's validation rules, registered under the names the
// declaration uses ("Year", "Bitrate").
void registerCataloguePredicates();
