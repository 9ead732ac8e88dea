#pragma once
// Data: start here.
//
// Everything the client shares with the game server, with no engine and no I/O:
//   enums.h            enumerations and their wire-name tables
//   date_time.h        the server's date-time value (ticks and kind)
//   records.h          the records that travel between client and server
//   record_fields.h    the one field description both XML directions use
//   codec.h            XML text, gzip, compressed records in packets
//   codec_async.h      the codec's operations as thread-pool tasks
//   text.h             Base64 of players' texts, e-mail check, MD5, random codes
//   value_text.h       exact number and date-time texts of the XML form
//   settings.h, building_limits.h, formulas.h, numeric.h   game rules and arithmetic
//
// Ownership: records are plain values; copies are deep and independent.
// Threads: no shared mutable state; every function may run on any thread.
// Errors: outside input that does not parse is a Data::CodecError (log it and
// drop the payload); our own bugs are asserted.

#include "data/building_limits.h"
#include "data/codec.h"
#include "data/date_time.h"
#include "data/enums.h"
#include "data/formulas.h"
#include "data/numeric.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/text.h"
