#pragma once

// The check of the mapped data files at start-up, so that a damaged or cut file is reported when the client
// comes up rather than when a picture is first drawn from it. Each fault of a row gets one log line: an
// optional row that is missing or empty, a size that is not a whole number of records, index entries that
// point past their data file, and records whose own structure is broken (land graphics past 0x3FFF in map
// blocks, statics outside their block, art and gump art that cannot be read). Damage in a required file is
// also shown in one "File Error" box; the client goes on, and the damaged records serve nothing, as they
// would when drawn.
void CheckDataFiles();
