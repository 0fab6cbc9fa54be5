# The floors of src/, from the bottom up. A folder may include its own
# headers and those of the floors below it, never one above it nor one beside
# it on the same floor (folders sharing a floor are separated by commas).
# The README's Layout names the same order; src_includes_nothing_above
# checks it.
set(PELKAR_FLOORS
    core
    winglue
    grid
    lists
    transcription
    windows
    entry
    "header,scanview,upload"
    mainwindow
    app
)
