@echo off
setlocal
set said=3 arguments: quote the name to zelpin
set status=1
if not "%~3"=="" goto failed
zelpin %1 %2 HERE.TAG
set status=%errorlevel%
if %status%==0 exit /b 0
set said=status %status%
:failed
if not exist HERE.TAG\* if exist HERE.TAG del HERE.TAG 2>nul
set left=
if exist HERE.TAG set left=, HERE.TAG left as it was
echo MARK: no tag written, %said%%left%
exit /b %status%
