# The `$ tetra-replay ...` examples of a Markdown page or a man page, with the lines shown after
# each: one record per example, "@example FILE:LINE" then the command line and those lines, then
# "@end". An example outside a code block (which no reader would copy whole) is "@error ...".
# Markdown: fenced code blocks. Man pages: .EX/.EE blocks, with their escapes undone.
FNR == 1 { inside = 0; open = 0; man = FILENAME ~ /\.[1-9]$/ }

function finish() {
    if (open) {
        print "@end"
        open = 0
    }
}

# The man page's text as the reader sees it; sets unreadable where an escape is left that this
# does not undo.
function plain(line,    rest) {
    rest = line
    gsub(/\\(-|\(aq|\(dq|e|&)/, "", rest)
    unreadable = index(rest, "\\") > 0
    gsub(/\\-/, "-", line)
    gsub(/\\\(aq/, "'", line)
    gsub(/\\\(dq/, "\"", line)
    gsub(/\\&/, "", line)
    gsub(/\\e/, "\\", line)
    return line
}

{
    line = $0
    if (man ? line ~ /^\.EX/ : line ~ /^ *(```|~~~)/ && !inside) {
        inside = 1
        next
    }
    if (man ? line ~ /^\.EE/ : line ~ /^ *(```|~~~)/ && inside) {
        finish()
        inside = 0
        next
    }
    if (man) {
        if (inside && line ~ /^\./) {
            next  # a request inside the block, such as .in
        }
        line = plain(line)
        if (inside && unreadable) {
            print "@error " FILENAME ":" FNR ": an escape the check cannot read: " $0
            next
        }
    }
    if (!inside) {
        if (line ~ /^[ \t>]*\$ tetra-replay/) {
            print "@error " FILENAME ":" FNR ": an example outside a code block: " line
        }
        next
    }
    if (line ~ /^\$ /) {
        finish()
        if (line ~ /^\$ tetra-replay( |$)/) {
            print "@example " FILENAME ":" FNR
            print substr(line, 3)
            open = 1
        }
        next
    }
    if (open) {
        print line
    }
}

END { finish() }
