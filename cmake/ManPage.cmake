# Run at build time (cmake -P): writes the manual page OUT (section 6)
# from README's "Command line" section, so the page, the README and the
# usage list one table. Inputs: README, OUT, VERSION, DATE.
file(READ "${README}" readme)
string(FIND "${readme}" "\n## Command line\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README}: no \"## Command line\" section")
endif()
string(SUBSTRING "${readme}" ${start} -1 section)
string(SUBSTRING "${section}" 1 -1 section)
string(FIND "${section}" "\n## " end)
string(SUBSTRING "${section}" 0 ${end} section)

# Roff text: backslashes and leading dots or quotes are escaped, `code`
# becomes bold, hyphens in code become minus signs.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" text "${text}")
  string(REGEX REPLACE "\\*\\*([^*]*)\\*\\*" "\\\\fB\\1\\\\fR" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" section "${section}")
string(REPLACE "\n" ";" lines "${section}")
set(synopsis "")
set(options "")
set(notes "")
set(in_table FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^    (trolley-rush )?(.*)$")
    roff(s "${CMAKE_MATCH_2}")
    string(APPEND synopsis "${s}\n")
  elseif(line MATCHES "^\\| *`([^`]+)` *\\| *(.*[^ ]) *\\|$")
    roff(name "${CMAKE_MATCH_1}")
    roff(meaning "${CMAKE_MATCH_2}")
    # The option in bold, its argument in italics.
    string(REGEX REPLACE "^(\\\\fB)?([^ ]+) (.+)$" "\\\\fB\\2\\\\fR \\\\fI\\3\\\\fR" tag "${name}")
    if(NOT name MATCHES " ")
      set(tag "\\fB${name}\\fR")
    endif()
    string(APPEND options ".TP\n${tag}\n${meaning}\n")
  elseif(line MATCHES "^\\|")
    # the table's head and rule
  elseif(line MATCHES "^[A-Za-z`]")
    roff(n "${line}")
    string(APPEND notes "${n}\n")
  elseif(line STREQUAL "" AND NOT notes STREQUAL "")
    string(APPEND notes ".PP\n")
  endif()
endforeach()
string(REGEX REPLACE "\n\\.PP\n$" "\n" notes "${notes}")

set(page ".TH TROLLEY\\-RUSH 6 \"${DATE}\" \"trolley\\-rush ${VERSION}\" \"Games\"
.SH NAME
trolley\\-rush \\- race computer shoppers through a supermarket
.SH SYNOPSIS
.nf
\\fBtrolley\\-rush\\fR ${synopsis}.fi
.SH DESCRIPTION
Your shopper and the computer shoppers push trolleys through a supermarket,
grab products off the shelves, check out at the counters and race to spend
the most money before the clock runs out.
Without options the game opens a window.
.SH OPTIONS
${options}.SH NOTES
${notes}.SH FILES
.TP
\\fI$XDG_DATA_HOME/trolley\\-rush/\\fR (usually \\fI~/.local/share/trolley\\-rush/\\fR)
The data folder, or the one given with \\fB\\-\\-data\\-dir\\fR.
.TP
\\fIpreferences.db\\fR
Coins, characters, settings and the best score.
.TP
\\fItrolley\\-rush.log\\fR, \\fItrolley\\-rush.log.1\\fR ... \\fItrolley\\-rush.log.4\\fR
The logs of this run and the four before it.
.TP
\\fIcrash\\-YYYYMMDD\\-HHMMSS.txt\\fR
A crash report (UTC time): the version, the signal, a backtrace and the last log lines.
.SH EXIT STATUS
0 when the game ends normally, 1 when it cannot start, 2 for bad input
(an option, a script, a store or settings file).
")
file(WRITE "${OUT}" "${page}")
