# Makes the user guide (one HTML page) from the README's user-facing part:
#   cmake -DREADME=README.md -DCONVERTER=cmark-gfm -DOUT=userguide.html -P UserGuide.cmake
# The user-facing part is everything above the developers' heading below; the
# Markdown becomes HTML with Debian's cmark-gfm (GitHub's tables), and the page gets a
# head and a small style sheet of its own so that it reads well from the disk.
set(developers_heading "## Building and testing")

file(READ "${README}" text)
string(FIND "${text}" "\n${developers_heading}\n" cut)
if(cut EQUAL -1)
  message(FATAL_ERROR "${README} has no line \"${developers_heading}\": the user guide would hold the developers' part")
endif()
string(SUBSTRING "${text}" 0 ${cut} guide)
get_filename_component(out_dir "${OUT}" DIRECTORY)
set(markdown "${out_dir}/userguide.md")
file(WRITE "${markdown}" "${guide}\n")
execute_process(COMMAND "${CONVERTER}" --to html --extension table --extension autolink "${markdown}"
                OUTPUT_VARIABLE body RESULT_VARIABLE rc)
file(REMOVE "${markdown}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CONVERTER} failed on the user guide (${rc})")
endif()

file(WRITE "${OUT}.part" [=[<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Vantrell user guide</title>
<style>
body { font-family: sans-serif; max-width: 52em; margin: 1em auto; padding: 0 1em; line-height: 1.45; color: #222; }
code, pre { font-family: monospace; background: #f3f3f3; }
pre { padding: 0.5em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
h2 { border-bottom: 1px solid #ccc; margin-top: 1.6em; }
</style>
</head>
<body>
]=])
file(APPEND "${OUT}.part" "${body}</body>\n</html>\n")
# One step, so that a half-written page never stands beside the program.
file(RENAME "${OUT}.part" "${OUT}")
