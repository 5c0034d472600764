# Which folders of src/ the files of each folder may include, besides their own: the drawing in
# docs/architecture.md, kept here once. The layering test (tests/layering) holds every file to it, and a
# folder missing here fails it too, so a new folder is placed in the drawing before it is built.
set(LUMIVANE_ROOM_LAYERS common reading settings store base)

set(LUMIVANE_INCLUDES_base "")
set(LUMIVANE_INCLUDES_store base)
set(LUMIVANE_INCLUDES_settings base)
set(LUMIVANE_INCLUDES_import store base)
# Books made from other formats (EPUB, Markdown, text), for app/ and tools/ only.
set(LUMIVANE_INCLUDES_newbook store base)
set(LUMIVANE_INCLUDES_reading store settings base)
set(LUMIVANE_INCLUDES_common settings base)
set(LUMIVANE_INCLUDES_reader common reading store settings base)
# The rooms: the reading model, the shell and the layers under them, never reader/ or another room,
# except the feast's output, which prints and writes through the output room's printer and text file.
foreach(room search bookmarks output about options notes places findall speech)
  set(LUMIVANE_INCLUDES_${room} ${LUMIVANE_ROOM_LAYERS})
endforeach()
set(LUMIVANE_INCLUDES_feast ${LUMIVANE_ROOM_LAYERS} output)
set(LUMIVANE_INCLUDES_app about bookmarks common feast findall import newbook notes options output places reader reading speech
    search settings store base)
