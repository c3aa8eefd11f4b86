# The DOS shell (a right click on EXIT): the line says "type EXIT", and EXIT typed at the
# user's shell prompt (sh, bash, zsh, fish) brings the main screen back as it was.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

HOMEDIR=$QX_E2E_TMP/home
mkdir -p "$HOMEDIR"
qx_install_games "$HOMEDIR"
for shell in /bin/sh /bin/bash /usr/bin/zsh /usr/bin/fish; do
  [ -x "$shell" ] || continue
  name=shell${shell##*/}
  qx_start "$name" "cd $HOMEDIR; env HOME=$HOMEDIR XDG_DATA_HOME=$HOMEDIR/data XDG_CONFIG_HOME=$HOMEDIR/config QX_CONF= SHELL=$shell ${QX_BIN:?}"
  if [ ! -e "$HOMEDIR/data/qx/C/QX/QX.CFG" ]; then qx_pass_install "$name"; fi
  qx_wait_text "$name" "┤ MENU ├"
  qx_type "$name" $'\e[<2;51;23M\e[<2;51;23m'  # right click on EXIT
  qx_wait_text "$name" "type EXIT at the dos prompt to return to QX."
  for ((i = 0; i < 300; i++)); do  # until the shell has the terminal
    [ "$(qx_tmux display -p -t "$name" '#{pane_current_command}')" = "${shell##*/}" ] && break
    sleep 0.1
  done
  qx_type "$name" "echo in the shell"
  qx_keys "$name" Enter
  qx_wait_text "$name" "in the shell"
  qx_type "$name" "EXIT"
  qx_keys "$name" Enter
  qx_wait_text "$name" "┤ MENU ├"
  qx_keys "$name" M-x
  qx_wait_text "$name" "Bye Bye"
  qx_keys "$name" Enter
  [ "$(qx_wait_exit "$name")" = 0 ] || qx_fail "qx did not end with exit code 0 after the $shell shell"
done
echo "PASS"
