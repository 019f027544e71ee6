#!/bin/sh
# An OnFailure hook for tx32merge: mails the notice of a failed unattended merge.
#
# Installed as /usr/share/doc/tandemix/hooks/mail_on_failure.sh: copy it (for example to
# /usr/local/bin), make the copy executable (chmod +x) and name it in the settings file
# (Tandemix.ini):
#   [General]
#   OnFailure=/usr/local/bin/mail_on_failure.sh ops@example.com
#
# tx32merge starts it without a shell, with the address as its argument, the notice as text on
# its standard input and in the TANDEMIX_ variables of its environment. The variables are used
# only as quoted arguments here, never pasted into a command line, so nothing in a station's name
# or a message can run as a command. Needs mail(1) (Debian: bsd-mailx or mailutils).
set -eu

to=${1:?usage: mail_on_failure.sh ADDRESS}
subject="Tandemix: ${TANDEMIX_STATION:-?} ${TANDEMIX_DATE:-?} was not merged"

# The notice read on standard input is the mail's body. A status other than 0 tells tx32merge
# that no notice was sent: it says so in its output and tries again at the day's next failure.
exec mail -s "$subject" -- "$to"
