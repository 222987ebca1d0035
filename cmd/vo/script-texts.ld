/* Keeps the completion script texts in a read-only segment of their own.
   The kernel maps file pages around each fault in 64 KiB windows, so texts
   that share a window with data every run reads are resident in every run.
   On their own, after a page-sized gap, they are mapped only by the runs of
   `vo completion SHELL` that read them. Placed after the exception tables,
   so that the first read of .eh_frame at start-up shares its window with
   the end of .rodata. Added to the default layout with INSERT. */
SECTIONS
{
  . = ALIGN(CONSTANT(MAXPAGESIZE)) + CONSTANT(MAXPAGESIZE);
  vo_scripts : { KEEP(*(vo_scripts)) }
}
INSERT AFTER .exception_ranges;
