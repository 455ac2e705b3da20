// The step table in each form it is written in: text for a terminal, JSON lines for a script,
// CSV for a spreadsheet, Markdown and LaTeX for a report; the numbers the same digits in all.
#pragma once

#include <string>

#include "replay/Report.h"

enum class TableFormat { Text, Json, Csv, Markdown, Latex };

// What a table starts with: the CSV's header row, nothing for the others.
std::string TableStart(TableFormat format);

// The rows of one step. CSV: one row a step, the matrix's cells empty where the key applied
// none. Markdown and LaTeX: one table a step, under a line that names it, as the text table
// shows it (the matrix's columns under x, y, z: each is what that coordinate is made of).
void AppendStep(std::string& out, TableFormat format, const StepReport& r);
