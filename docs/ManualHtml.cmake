# manual.html from manual.md: the Markdown (GitHub's dialect, for the tables) as HTML in a
# page of its own, the version under its title, the panel picture inside as a data URL, so the
# page is one file.
#   cmake -DCMARK=cmark-gfm -DINPUT=manual.md -DPICTURE=panel.png -DOUTPUT=manual.html
#         -DVERSION=1.0.0 -P ManualHtml.cmake
execute_process(COMMAND ${CMARK} --extension table --to html ${INPUT}
                OUTPUT_VARIABLE body COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND base64 --wrap=0 ${PICTURE} OUTPUT_VARIABLE picture COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(picture_name ${PICTURE} NAME)
string(REPLACE "</h1>" "</h1>\n<p>Version ${VERSION}</p>" body "${body}")
string(REPLACE "src=\"${picture_name}\"" "src=\"data:image/png;base64,${picture}\"" body "${body}")
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Kravnik II ${VERSION}: manual</title>
<style>
body { max-width: 46em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.45; }
table { border-collapse: collapse; font-size: 0.9em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; vertical-align: top; text-align: left; }
code, pre { background: #f3f3f3; }
pre { padding: 0.5em; overflow-x: auto; }
img { image-rendering: pixelated; max-width: 100%; }
</style>
</head>
<body>
${body}</body>
</html>
")
