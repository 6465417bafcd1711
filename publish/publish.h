// The wholesaler's side of the system: building, checking and publishing a
// catalogue and the customers' discount files. The price list reads what
// this writes; this writes it from what the wholesaler's own systems give.
//
// What it does:
//   - builds a catalogue (Artikel.dat, Wgruppen.str and Artikelnummern.dat,
//     with Wgruppen.map for DATANORM's groups and Artikelnummern.map for
//     the numbers of long article numbers in Artikel.dat) from DATANORM 4
//     or 5 files or from CSV tables (catalog_build.h, number_map.h);
//   - builds one customer's discount file (*.ESK) from DATANORM.RAB and
//     DATPREIS or from CSV tables (discount_build.h);
//   - checks a catalogue and discount files with the program's own readers
//     and lists every problem with its place, weight and meaning
//     (check.h; the duplicate-number pass in check_numbers.h);
//   - the pieces those share: the input files read as lines, CSV rows and
//     numbers written as text (input_text.h), the output files written as
//     one set (output_files.h), and the writers of Wgruppen.str and of the
//     discount file (group_file_writer.h, discount_file_writer.h) and of
//     the logo bitmap (logo_bitmap.h), which the demo generator uses as
//     well, with the builder's record writer (catalog_build.h).
//
// What it promises:
//   - Nothing is half written: the files of one build go out as one set,
//     each written whole beside its target and all switched together at the
//     end, so a reader sees either all old or all new files, also after a
//     kill at any step; an existing catalogue or discount file is replaced
//     only when asked to (overwrite).
//   - What is built is checked at once with the same check, and the result
//     counts: a build ends 0 when written and checked without problems, 1
//     when written with warnings or skipped lines, 2 when nothing was
//     written or the check after writing found errors. The check alone
//     ends 0 without problems, 1 with warnings only, 2 with errors.
//   - Summaries and the check's report go to the caller's `out`, problems
//     with the input to its `err`; all texts are German, UTF-8.
//
// Layering: uses catalog/, pricing/, datanorm/ and platform/ (the standard
// library only); nothing below it uses it; app/ may, and the command-line
// program is a front end of it (options parsed, this called, the results
// printed).
#pragma once

#include "publish/catalog_build.h"
#include "publish/check.h"
#include "publish/discount_build.h"
