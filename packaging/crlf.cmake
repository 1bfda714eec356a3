# SPDX-License-Identifier: MIT
# Copies a text file with CR LF line ends, as DOS text files have them:
#   cmake -DINPUT=in.txt -DOUTPUT=OUT.TXT -P crlf.cmake
file(READ ${INPUT} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
