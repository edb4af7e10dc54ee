# Shared by the medium's setup scripts (sourced, not run): installing a folder of programs into a
# prefix and writing the settings an installation writes.
#
#   TASKARION_PREFIX    where the programs go (default /opt/taskarion)
#   TASKARION_REGISTRY  the programs' settings folder (default /etc/taskarion)

fail() {
  printf '%s: %s\n' "$(basename -- "$0")" "$*" >&2
  exit 1
}

# Removes what a failed or interrupted run left behind: the half-written settings file and our lock.
setup_tmp=''
setup_lock=''
cleanup() {
  [ -z "$setup_tmp" ] || rm -f -- "$setup_tmp"
  [ -z "$setup_lock" ] || rm -f -- "$setup_lock"
}
trap cleanup EXIT

no_line_breaks() {
  case $1 in
    *$'\n'* | *$'\r'*) fail "refusing a path with a line break: $1" ;;
  esac
}

install_prefix() {
  local prefix
  prefix=$(realpath -m -- "${TASKARION_PREFIX:-/opt/taskarion}")
  no_line_breaks "$prefix"
  printf '%s' "$prefix"
}

require_program() {
  [ -f "$1/$2" ] && [ -x "$1/$2" ] || fail "this medium holds no $2 program (looked in $1)"
}

# Copies every file under src into dst, keeping the folders; programs stay executable. A program
# that is running is replaced, not overwritten in place.
install_tree() {
  local src=$1 dst=$2 file mode
  mkdir -p -- "$dst"
  while IFS= read -r -d '' file; do
    if [ -x "$file" ]; then mode=755; else mode=644; fi
    install -D -m "$mode" -- "$file" "$dst/${file#"$src"/}"
  done < <(find "$src" -type f -print0)
}

registry_file() {
  printf '%s/HKEY_LOCAL_MACHINE.reg' "${TASKARION_REGISTRY:-/etc/taskarion}"
}

# Sets quoted to text as the settings file writes it: in double quotes, with \ " and tab escaped.
reg_quote() {
  local text=$2
  text=${text//\\/\\\\}
  text=${text//\"/\\\"}
  text=${text//$'\t'/\\t}
  printf -v "$1" '"%s"' "$text"
}

# Takes the lock file that the programs take before they write the settings file: created only when
# absent, holding our process id, program name and host, so that a program sees a live owner.
reg_lock() {
  local lock="$1.lock" tries=0 holder
  until (set -C; printf '%s\n%s\n%s\n' "$$" "${BASH##*/}" "$HOSTNAME" >"$lock") 2>/dev/null; do
    holder=$(head -n 1 -- "$lock" 2>/dev/null || true)
    case $holder in
      '' | *[!0-9]*) ;;
      *) if [ ! -d "/proc/$holder" ]; then rm -f -- "$lock"; continue; fi ;;
    esac
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "the settings file is locked by process $holder ($lock)"
    sleep 0.1
  done
  setup_lock=$lock
}

reg_unlock() {
  rm -f -- "$setup_lock"
  setup_lock=''
}

# reg_set NAME string|dword VALUE replace|keep [NAME KIND VALUE MODE]...
# Sets values under HKEY_LOCAL_MACHINE\Software\Taskarion, all in one replacement of the settings
# file, which is never left half written. "keep" leaves a value of the same kind alone (a choice an
# administrator made); one of another kind is replaced. Other keys and values stay as they are.
reg_set() {
  local count=0 name kind value mode quoted data file folder input=/dev/null
  while [ $# -ge 4 ]; do
    name=$1 kind=$2 value=$3 mode=$4
    shift 4
    case $kind in
      string) no_line_breaks "$value"; reg_quote data "$value" ;;
      dword) printf -v data 'dword:%08x' "$value" ;;
      *) fail "unknown value kind $kind" ;;
    esac
    reg_quote quoted "$name"
    count=$((count + 1))
    export "REG_LINE_$count=$quoted=$data" "REG_KIND_$count=$kind" "REG_MODE_$count=$mode"
  done
  [ $# -eq 0 ] || fail "reg_set takes its values in fours"
  file=$(registry_file)
  folder=${file%/*}
  mkdir -p -- "$folder"
  reg_lock "$file"
  [ ! -f "$file" ] || input=$file
  setup_tmp=$(mktemp "$folder/.setup.XXXXXX")
  REG_KEY='Software\Taskarion' REG_COUNT=$count awk '
    function norm(path) { sub(/^\\+/, "", path); sub(/\\+$/, "", path); return tolower(path) }
    function kindOf(data) {
      if (substr(data, 1, 1) == "\"") return "string"
      if (substr(data, 1, 6) == "dword:") return "dword"
      return "other"
    }
    # Blank lines at the end of our key wait, so that new values join the other values of the key.
    function flush() { for (; blanks > 0; blanks--) print "" }
    function addMissing(  i) { for (i = 1; i <= n; i++) if (!done[i]) print line[i]; finished = 1 }
    BEGIN {
      key = ENVIRON["REG_KEY"]; want = norm(key); n = ENVIRON["REG_COUNT"] + 0
      for (i = 1; i <= n; i++) {
        line[i] = ENVIRON["REG_LINE_" i]; kind[i] = ENVIRON["REG_KIND_" i]; mode[i] = ENVIRON["REG_MODE_" i]
        head[i] = tolower(substr(line[i], 1, index(line[i], "\"=") + 1))
      }
    }
    substr($0, 1, 1) == "[" && substr($0, length($0), 1) == "]" {
      if (inkey) addMissing()
      flush()
      inkey = !finished && norm(substr($0, 2, length($0) - 2)) == want
      print; next
    }
    inkey && $0 ~ /^[ \t]*$/ { blanks++; next }
    inkey {
      flush()
      for (i = 1; i <= n; i++) {
        if (done[i] || tolower(substr($0, 1, length(head[i]))) != head[i]) continue
        done[i] = 1
        if (mode[i] != "keep" || kindOf(substr($0, length(head[i]) + 1)) != kind[i]) { print line[i]; next }
      }
    }
    { flush(); print }
    END {
      if (!inkey && !finished) { print ""; print "[" key "]" }
      if (!finished) addMissing()
      flush()
    }' <"$input" >"$setup_tmp"
  if [ -f "$file" ]; then
    chmod --reference="$file" -- "$setup_tmp"
    chown --reference="$file" -- "$setup_tmp" 2>/dev/null || true
  else
    chmod 644 -- "$setup_tmp"
  fi
  mv -f -- "$setup_tmp" "$file"
  setup_tmp=''
  reg_unlock
}
